#pragma once
#include "partner/ZembraApiConfiguration.h"
#include "partner/ZembraRecords.h"
#include "partner/ZembraStatusCheck.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "platform/Scheduler.h"

class QNetworkAccessManager;
class QNetworkReply;
class ZembraApiDelegate;

// The JSON web client of the partner streaming platform: sign-in, sign-up,
// password recovery, channel information, categories and events. Each
// operation sends one request and tells the delegate its outcome; nothing is
// retried or queued, and each request keeps its own error state, so several
// may run at once.
//
// Every request is bounded: 10 s of silence, a total deadline that a server
// trickling bytes cannot stretch, and a reply size.
//
// Lives on the GUI thread, where the delegate hears every outcome. The
// network manager, the scheduler and the delegate must outlive it (or the
// owner clears the delegate); requests still running when it goes are
// cancelled. Tokens and passwords never reach a log line.
class ZembraApi : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMilliseconds = 10000;
    static constexpr double kDeadlineSeconds = 30;
    static constexpr qint64 kMaxReplyBytes = 1 << 20;

    // Without a configuration every operation reports why it is missing and
    // sends nothing. The scheduler times the total deadline.
    ZembraApi(Result<ZembraApiConfiguration> configuration, QNetworkAccessManager& network,
              Scheduler& scheduler = Scheduler::main(), QObject* parent = nullptr);
    ~ZembraApi() override;

    void setDelegate(ZembraApiDelegate* delegate) { m_delegate = delegate; }
    ZembraApiDelegate* delegate() const { return m_delegate; }

    // Null until a sign-in, a sign-up or a channel-information reply sets it.
    QString accessToken() const { return m_accessToken; }
    void setAccessToken(const QString& token) { m_accessToken = token; }
    void reset() { m_accessToken = QString(""); }
    // The latest status check (for diagnostics; every request uses its own).
    ResponseObject errorResponse() const { return m_errorResponse; }

    static QString getTitleForType(int type) { return zembra_status::getTitleForType(type); }
    static QJsonObject loginJsonDictionary(const QString& username, const QString& password);

    void zembraApiLogin(const QString& username, const QString& password);
    void zembraApiSignup(const SignupDataObject& signup);
    void zembraApiForgotPassword(const QString& username);
    void getChannelInformation(const QString& channelId);
    void getChannels();
    void getCategories();
    void createEvent(const EventObject& event);
    void listAllEvents();
    void stopEvent(const QString& eventId);
    // Gives up every request still running (the user cancelled); none reports.
    void cancelRequests();

    // What came back for one request.
    struct Reply {
        int statusCode = 0;        // 0: no HTTP reply
        QString transportError;    // why no usable reply came (empty when one did)
        QByteArray body;
        QString refusal;           // set when the request was not sent or its reply not taken
    };

private:
    enum class Method { Get, Post, Patch };
    using Completion = std::function<void(const Reply&)>;

    // Sends one request. `pathSegment`, when given, is one percent-encoded
    // path segment appended to `path`; an unsafe one is refused unsent.
    void send(Method method, const QString& path, const std::optional<QString>& pathSegment,
              const std::optional<QJsonObject>& body, bool bearer, Completion done);
    void finish(QNetworkReply* reply, const Completion& done);

    ResponseObject statusCheck(const Reply& reply, ZembraRequestType type);
    void reportError(const QString& message, ZembraRequestType type);
    void loginCompleted(const Reply& reply, ZembraRequestType type);

    Result<ZembraApiConfiguration> m_configuration;
    QNetworkAccessManager& m_network;
    Scheduler& m_scheduler;
    std::map<QNetworkReply*, Scheduler::TimerId> m_deadlines;  // of the requests running
    ZembraApiDelegate* m_delegate = nullptr;
    QString m_accessToken;
    ResponseObject m_errorResponse;
};
