// Connection states, retries and statistics of the live session.
#include "live/TQLiveSession.h"

#include "app/LiveStreamAccount.h"
#include "app/TQAlert.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr const char* kRetryMessage = "Check Network Connection, Stream URL and/or Stream Key. Retrying in 5 seconds.";
constexpr const char* kAuthRetryTitle = "Authentication failed";
constexpr const char* kAuthRetryMessage = "Retrying in 5 seconds with new authentication type: %1";
constexpr const char* kUntrustedTitle = "Server Not Trusted";
constexpr const char* kUntrustedMessage =
    "Not able to Live Stream: %1. Trying again cannot help; check the Stream URL or ask your streaming service.";

}  // namespace

// The enums are passed as ints into the queued closure. The token lets the closure see that the
// session has gone and skip the report.
void TQLiveSession::connectionStateDidChange(int32_t connection, ConnectionState state, ConnectionStatus status,
                                             const QVariantMap& info) {
    // On the engine's thread: the destructor waits for a report under way.
    const LifetimeGuard::Token alive = m_alive.token();
    m_services.mainQueue([this, alive, connection, state = int(state), status = int(status), info] {
        if (alive.expired()) return;
        handleConnectionState(connection, state, status, info);
    });
}

void TQLiveSession::handleConnectionState(int32_t connection, int state, int status, const QVariantMap& info) {
    // Reports of an earlier stream's connection (a restart, a retry) say nothing about this one.
    if (m_connectionId == -1 || connection != m_connectionId) return;
    // After a stop only the connection's end matters; its progress queued
    // before the stop would otherwise bring back a stream that is gone.
    if (!m_isBroadcasting && state != int(ConnectionState::Disconnected)) return;
    // Streaming is marked inactive for every report that is accepted; only Publishing turns it
    // back on.
    setCaptureLiveStreamingIsActive(false);
    // The raw state is kept for updateInfo, which samples only while it is Publishing.
    m_connectionState = state;
    std::optional<TQLiveStreamState> next;
    switch (state) {
    case int(ConnectionState::Created):
    case int(ConnectionState::SettingUp):
        next = TQLiveStreamState::Connecting;
        break;
    case int(ConnectionState::Connected):
        // The statistics' base is reset to the current counters, so later samples measure from
        // this connection's start.
        m_connectionStatistics.resetBase(m_scheduler.clock().now(), m_engine->bytesSent(connection),
                                         m_engine->bytesDelivered(connection));
        m_uploading = true;
        next = TQLiveStreamState::Connecting;
        break;
    case int(ConnectionState::Publishing):
        setCaptureLiveStreamingIsActive(true);
        next = TQLiveStreamState::Streaming;
        break;
    case int(ConnectionState::Disconnected):
        m_uploading = false;
        // A drop while broadcasting goes to the retry logic; after a stop it simply ends as
        // Stopped.
        next = m_isBroadcasting ? handleDisconnection(status, info) : TQLiveStreamState::Stopped;
        break;
    default:
        // An engine state we do not know: nothing good can follow.
        giveUp(TQLiveStreamState::Failed);
        break;
    }
    // An empty result comes from a give-up path and reports nothing here. changeState also skips a
    // state equal to the current one.
    if (next) changeState(*next);
}

std::optional<TQLiveStreamState> TQLiveSession::handleDisconnection(int status, const QVariantMap& info) {
    switch (status) {
    case int(ConnectionStatus::ConnectionFailed):
    case int(ConnectionStatus::Lost):
        if (info.value(StreamingErrorKind::kKey).toString() == StreamingErrorKind::kCertificate) {
            // The same server would be refused again: say why instead of retrying.
            TQAlert::displayAlert(QString::fromLatin1(kUntrustedTitle),
                                  QString::fromLatin1(kUntrustedMessage).arg(info.value("error").toString()));
            m_explainedFailureKind = QString::fromLatin1(StreamingErrorKind::kCertificate);
            giveUp(TQLiveStreamState::Failed);
            return std::nullopt;
        }
        return retry(false);
    case int(ConnectionStatus::AuthenticationFailed): {
        // The last try (after a fallback or two failures): rejected again.
        if (m_retryCount == kMaxAttempts - 1) {
            giveUp(TQLiveStreamState::AuthenticationError);
            return std::nullopt;
        }
        // The whole info map is turned into JSON text, so the server's authmod hint is found
        // wherever it appears in it.
        const QString text = QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(info)).toJson());
        const int32_t accountType = m_services.selectedAccountAuthType();
        // When the server asks for adobe authentication and the account is Limelight, the next try
        // uses RtmpAdobe. The reverse applies below; any other rejection gives up.
        if (text.contains("authmod=adobe") && accountType == int32_t(LiveStreamAuthType::Limelight)) {
            m_streamInfo.authMode = int32_t(LiveStreamAuthType::RtmpAdobe);
            return retry(true);
        }
        if (text.contains("authmod=llnw") && accountType != int32_t(LiveStreamAuthType::Limelight)) {
            m_streamInfo.authMode = int32_t(LiveStreamAuthType::Limelight);
            return retry(true);
        }
        giveUp(TQLiveStreamState::AuthenticationError);
        return std::nullopt;
    }
    default:
        // The server ended the stream without being asked, or a status we do not know.
        giveUp(TQLiveStreamState::Failed);
        return std::nullopt;
    }
}

TQLiveStreamState TQLiveSession::retry(bool authenticationChanged) {
    // n is the count before this try. For example, n = 0 gives "Try 1 of 3" and n = 1 gives "Try 2
    // of 3".
    const int32_t n = m_retryCount;
    m_retryCount = n + 1;
    QString title = n < 1 ? QStringLiteral("Error Connecting (Try 1 of 3)")
                          : QStringLiteral("Error Connecting (Try %1 of 3)").arg(n + 1);
    QString message = QString::fromLatin1(kRetryMessage);
    if (authenticationChanged) {
        // An authentication switch makes the coming try the last one allowed.
        m_retryCount = kMaxAttempts - 1;
        title = QString::fromLatin1(kAuthRetryTitle);
        message = QString::fromLatin1(kAuthRetryMessage).arg(LiveStreamAccount::authTypeName(m_streamInfo.authMode));
    }
    TQAlert::makeToast(message, title, kRetryToastSeconds);
    m_retryTimer = ScheduledTimer(m_scheduler, m_scheduler.after(kRetryDelay, [this] {
                                      // The handle of the timer that fired is let go before
                                      // autoRetry runs.
                                      m_retryTimer.release();
                                      autoRetry();
                                  }));
    return TQLiveStreamState::Reconnecting;
}

void TQLiveSession::autoRetry() {
    // The current broadcast is always stopped before the next start.
    stopBroadcasting();
    if (m_retryCount < kMaxAttempts) {
        startLive(m_streamInfo);
        return;
    }
    // When no attempts are left, the count is reset and Failed is sent through reportState, which
    // sends it even if the state is unchanged.
    m_retryCount = 0;
    reportState(TQLiveStreamState::Failed);
}

void TQLiveSession::changeState(TQLiveStreamState state) {
    TQLiveSessionDelegate* d = m_delegate;
    // With no delegate the stored state is not updated either, so a later change with a delegate
    // is still sent.
    if (state == m_liveStreamState || !d) return;
    m_liveStreamState = state;
    d->liveSessionLiveStateDidChange(*this, state);
}

void TQLiveSession::reportState(TQLiveStreamState state) {
    // Unlike changeState, this stores and sends the state unconditionally.
    m_liveStreamState = state;
    if (TQLiveSessionDelegate* d = m_delegate) d->liveSessionLiveStateDidChange(*this, state);
}

void TQLiveSession::updateInfo() {
    const double now = m_scheduler.clock().now();
    // Samples only a current connection that is Publishing; in every other state nothing is sent.
    if (m_connectionId == -1 || m_connectionState != int(ConnectionState::Publishing)) return;
    const uint64_t delivered = m_engine->bytesDelivered(m_connectionId);
    const uint64_t sent = m_engine->bytesSent(m_connectionId);
    m_connectionStatistics.sample(now, sent, delivered);
    if (TQLiveSessionDelegate* d = m_delegate) d->liveSessionConnectionStatistics(*this, m_connectionStatistics);
}
