#pragma once
#include "partner/BroadcastObject.h"
#include "partner/StrovikApiDelegate.h"
#include "partner/StrovikHttp.h"
#include "partner/StrovikServiceConfig.h"
#include "partner/StrovikStatEvent.h"
#include "platform/Result.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class Scheduler;

// The client of the partner statistics service: log-in (password grant) and
// its bearer token, password reset, organisations and events, creating and
// stopping a broadcast of the current game, and the box score built from the
// game and the stat events collected during it. The user name and password
// are passed in by the caller (the log-in store keeps them); the token lives
// in memory only. Each request reports once to the delegate, on the GUI
// thread; nothing is retried or queued. Without a configured service every
// request reports that and sends nothing. GUI thread.
class StrovikApi final : public QObject {
    Q_OBJECT
public:
    // The scheduler paces the "stream in use" question (1 s after the reply).
    StrovikApi(Result<StrovikServiceConfig> config, QNetworkAccessManager& network, Scheduler& scheduler,
               QObject* parent = nullptr);

    // Not owned; the delegate clears it before it goes away.
    void setDelegate(StrovikApiDelegate* delegate) { m_delegate = delegate; }
    StrovikApiDelegate* delegate() const { return m_delegate; }

    // What a schedule client of the same service is made with.
    const Result<StrovikServiceConfig>& config() const { return m_config; }
    QNetworkAccessManager& network() const { return m_http.network(); }
    Scheduler& scheduler() const { return m_scheduler; }

    const std::optional<QString>& accessToken() const { return m_accessToken; }
    const std::vector<StrovikStatEvent>& strovikStatEvents() const { return m_events; }
    BroadcastObject& broadcast() { return m_broadcast; }
    const BroadcastObject& broadcast() const { return m_broadcast; }
    // Where the stop of the current broadcast stands: not sent (or not
    // accepted: refused, failed, given up), sent and not answered yet, or
    // accepted by the service. A new broadcast starts again from None.
    enum class BroadcastStopState { None, Sent, Accepted };
    BroadcastStopState broadcastStopState() const { return m_broadcastStopState; }
    // Where the current broadcast's box score stands: not posted (or refused),
    // posted and not answered yet, or taken by the service. A game is posted at
    // most once: a post asked for while one is on its way sends nothing (that
    // one's answer reports), and one asked for after the service took it
    // reports success without sending. A new broadcast starts again from None.
    enum class BoxscoreState { None, Sent, Posted };
    BoxscoreState boxscoreState() const { return m_boxscoreState; }

    void arvenzaLogin(const QString& userName, const QString& password);
    void arvenzaForgotPassword(const QString& userName);
    void getOrganizations();
    void getEventsForId(const QString& organizationId);
    void createBroadcast() { createBroadcast(false); }
    // `stopConcurrentStream`: end another broadcast that holds the stream.
    void createBroadcast(bool stopConcurrentStream);
    void stopBroadcast();
    void createAndPostBoxscore();
    void createAndPostBoxscore(const QString& gameId, const QString& eventId);
    void addEvent(const StrovikStatEvent& event) { m_events.push_back(event); }
    // Forgets every stat event and the broadcast's identifiers and game.
    void reset();
    // Gives up the requests still running (the user cancelled); none reports.
    void cancelRequests();

    // The box-score body of the current broadcast and events.
    QJsonObject createJsonDictionary() const;

    // Reply readers.
    bool accessTokenStoredLocally(const QJsonObject& reply);
    static std::optional<QString> getBroadcastIdFromDictionay(const QJsonObject& reply);
    static std::optional<QString> rtmpUrlFromBroadcast(const QJsonObject& reply);
    static std::optional<QString> getVideoEmbedFromDictionay(const QJsonObject& reply);
    void updateResponseValues(const QJsonObject& reply);

    static constexpr const char* kStreamInUsePhrase = "Stream already in use.";
    static constexpr const char* kStreamInUseQuestion =
        "Stream is in use. Do you want to end the current broadcast and begin a new one?";
    static constexpr const char* kUserKeptBroadcastText = "User did not want to end current broadcast";
    static constexpr const char* kNoEventsText = "There are no events to post.";

private:
    using Done = std::function<void(Result<StrovikHttpReply>)>;
    bool send(StrovikHttpRequest request, Done done);
    void sendForReply(StrovikHttpRequest request, void (StrovikApiDelegate::*report)(const Result<QJsonObject>&));
    void askToEndConcurrentStream();

    Result<StrovikServiceConfig> m_config;
    StrovikHttp m_http;
    Scheduler& m_scheduler;
    StrovikApiDelegate* m_delegate = nullptr;
    std::optional<QString> m_accessToken;
    std::vector<StrovikStatEvent> m_events;
    BroadcastObject m_broadcast;
    BroadcastStopState m_broadcastStopState = BroadcastStopState::None;
    BoxscoreState m_boxscoreState = BoxscoreState::None;
};
