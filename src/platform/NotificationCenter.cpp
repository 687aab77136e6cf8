/*
 * Keeps a list of named observers under a mutex and calls the matching handlers when a
 * notification is posted. post() copies the matching handlers out while the lock is held and calls
 * them without it, so a handler can add or remove observers without deadlock. Each entry's
 * LifetimeGuard lets post() skip an observer that was removed during the same post. Observers tied
 * to a QObject are dropped once that object is destroyed.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, QObject* context, Handler handler) {
    QMutexLocker lock(&m_mutex);
    const Token token = m_next++;
    // An empty name matches every notification. The handler is held in a shared_ptr, so post() can
    // still call it after the entry is erased.
    m_entries.push_back(Entry{token, name, context != nullptr, QPointer<QObject>(context),
                              std::make_shared<Handler>(std::move(handler)), LifetimeGuard()});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    QMutexLocker lock(&m_mutex);
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.token == token; });
    if (it == m_entries.end()) return;
    it->alive.revoke();
    m_entries.erase(it);
}

void NotificationCenter::removeObservers(QObject* context) {
    QMutexLocker lock(&m_mutex);
    for (auto& e : m_entries)
        if (e.hasContext && e.context == context) e.alive.revoke();
    // Only entries tied to this object are revoked; observers added without a context stay.
    std::erase_if(m_entries, [](const Entry& e) { return e.alive.revoked(); });
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo) {
    struct Call {
        std::shared_ptr<Handler> handler;
        LifetimeGuard::Token alive;
        QPointer<QObject> context;
        bool hasContext;
    };
    std::vector<Call> calls;
    {
        QMutexLocker lock(&m_mutex);
        // Observers whose context object died are dropped here.
        for (auto& e : m_entries)
            if (e.hasContext && e.context.isNull()) e.alive.revoke();
        std::erase_if(m_entries, [](const Entry& e) { return e.alive.revoked(); });
        for (const auto& e : m_entries)
            if (e.name.isEmpty() || e.name == name) calls.push_back({e.handler, e.alive.token(), e.context, e.hasContext});
    }
    const Notification note{name, object, userInfo};
    for (const auto& call : calls) {
        // An observer removed by an earlier one during this post is skipped.
        if (call.alive.expired()) continue;
        // Checked again at call time, because a context object can be destroyed while earlier
        // handlers run.
        if (call.hasContext && call.context.isNull()) continue;
        (*call.handler)(note);
    }
}

size_t NotificationCenter::observerCount() const {
    QMutexLocker lock(&m_mutex);
    // Entries whose context has died are left out of the count, although only post() erases them.
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                             [](const Entry& e) { return !e.alive.revoked() && (!e.hasContext || !e.context.isNull()); }));
}
