#pragma once
#include "platform/LifetimeGuard.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct Notification {
    QString name;
    QVariant object;       // the sender or the value the name is about; may be null
    QVariantMap userInfo;
};

// Named notifications delivered synchronously on the posting thread, in the
// order the observers were added. An observer is removed with its token, or
// when the context object it was added with is destroyed. Observers may add
// or remove observers (themselves included) while a post is running.
class NotificationCenter {
public:
    using Token = uint64_t;
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    // An empty name observes every notification. With a context, the observer
    // goes away with that object.
    Token addObserver(const QString& name, QObject* context, Handler handler);
    Token addObserver(const QString& name, Handler handler) { return addObserver(name, nullptr, std::move(handler)); }
    void removeObserver(Token token);
    void removeObservers(QObject* context);

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});
    void post(const Notification& notification) { post(notification.name, notification.object, notification.userInfo); }

    size_t observerCount() const;

private:
    struct Entry {
        Token token;
        QString name;
        bool hasContext;
        QPointer<QObject> context;
        std::shared_ptr<Handler> handler;
        LifetimeGuard alive;  // a post under way skips an observer removed meanwhile
    };
    mutable QMutex m_mutex;
    std::vector<Entry> m_entries;
    Token m_next = 1;
};

// Removes its observer when it goes away: keep one per observation in the
// object that observes.
class NotificationObservation {
public:
    NotificationObservation() = default;
    NotificationObservation(NotificationCenter& center, NotificationCenter::Token token) : m_center(&center), m_token(token) {}
    NotificationObservation(NotificationObservation&& other) noexcept { *this = std::move(other); }
    NotificationObservation& operator=(NotificationObservation&& other) noexcept {
        if (this != &other) {
            reset();
            m_center = other.m_center;
            m_token = other.m_token;
            other.m_center = nullptr;
        }
        return *this;
    }
    ~NotificationObservation() { reset(); }
    void reset() {
        if (m_center) m_center->removeObserver(m_token);
        m_center = nullptr;
    }

private:
    NotificationCenter* m_center = nullptr;
    NotificationCenter::Token m_token = 0;
};
