#pragma once
#include "live/youtube/YouTubeConfig.h"
#include "live/youtube/YouTubeHttp.h"
#include "live/youtube/YouTubeLiveEvent.h"
#include "live/youtube/YouTubeReply.h"
#include "live/youtube/YouTubeTokens.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Scheduler;
class SecretStore;
class YouTubeSignIn;

// What the client stands on; tests give their own.
struct YouTubeServices {
    YouTubeConfig::Source config;            // where the API key, client and endpoints come from
    SecretStore* secrets = nullptr;          // where the sign-in is kept ("google_auth")
    std::function<void(const QUrl&)> openUrl;  // opens the sign-in page in the user's browser
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(30)};
    std::chrono::milliseconds signInTimeout{std::chrono::minutes(10)};
    Scheduler* scheduler = nullptr;          // the sign-in's time limit runs on it; default Scheduler::main()

    // The environment and youtube.ini, the shared SecretStore, the desktop's browser.
    static YouTubeServices defaults();
};

// One live-chat message.
struct YouTubeComment {
    QString text;
    QDateTime published;
    QString authorName;
    QString profileImageUrl;
};

struct YouTubeCommentPage {
    QList<YouTubeComment> comments;  // in the order received
    QString nextPageToken;
    int64_t pollingIntervalMillis = 0;
};

struct YouTubeEventPage {
    QList<YouTubeLiveEvent> events;  // in the order received; stream fields empty where the look-up failed
    QString nextPageToken;
};

// The client of the video platform's data API (version 3) for live
// broadcasts: sign-in, create a broadcast with a bound RTMP stream, read the
// stream's status, move the broadcast to "testing", "live" or "complete",
// delete it, and a few further calls on the same API.
//
// GUI thread only: every call is made there and every completion runs there,
// exactly once (a call's completion may be empty where noted). A failure
// arrives as a Result whose text is fit for the user (what failed, what to
// do) and whose code is a YouTubeFailure. An access token the platform no
// longer accepts is refreshed once and the request sent again; there are no
// other retries.
class YouTubeApi : public QObject {
    Q_OBJECT
public:
    template <typename T>
    using Completion = std::function<void(Result<T>)>;

    explicit YouTubeApi(YouTubeServices services, QObject* parent = nullptr);
    ~YouTubeApi() override;

    // The one client of the program, made with the defaults on first use (GUI thread).
    static YouTubeApi& instance();

    // Whether the video platform is configured; the failure says how to configure it.
    Result<> configuration() const;
    // Replaces the configured API key.
    void setAPIKey(const QString& key);
    // The watch-page link of a broadcast (the configured format filled with its id).
    QString watchLink(const YouTubeLiveEvent& event) const;

    // --- sign-in -----------------------------------------------------------
    bool isAuthorized() const;
    // Signs in in the user's browser and keeps the sign-in in the SecretStore.
    void authenticate(Completion<void> completion);
    // Hands a redirect URL to the sign-in in progress; false when none took it.
    bool resumeAuthorizationFlow(const QUrl& url);
    // Deletes the saved sign-in for good.
    void logout();
    // Signs out once the requests that make, end or delete a broadcast, already
    // under way, have answered: the platform takes the end of a broadcast only
    // with the sign-in. From now on the account counts as signed out
    // (isAuthorized() is false) and nothing but the end or deletion of a
    // broadcast is sent with it, so no broadcast is made or taken live until
    // the sign-out has finished (signedOut()). A new sign-in meanwhile is kept.
    void signOut();
    bool isSigningOut() const { return m_signingOut; }
    // Forgets the sign-in for this run only; the SecretStore keeps it for the next start.
    void dropAuthorizationForThisRun();

    // --- the live path -----------------------------------------------------
    // liveBroadcasts.insert, liveStreams.insert, liveBroadcasts.bind. When a
    // later step fails, what the earlier ones made is deleted again, so no
    // half-made broadcast is left on the channel. `bitrate` is not used:
    // every stream is declared 720p at 30 frames per second. Without a
    // completion nothing is sent.
    void createEvent(const QString& title, const QString& description, const QDateTime& date,
                     const QString& privacy, int64_t bitrate, Completion<YouTubeLiveEvent> completion);
    void startEvent(const QString& broadcastId, Completion<void> completion);    // transition to "live"
    void prepareEvent(const QString& broadcastId, Completion<void> completion);  // transition to "testing"
    void endEvent(const QString& broadcastId, Completion<void> completion);      // transition to "complete"
    // liveBroadcasts.transition; the completion may be empty (sent, nothing reported).
    void changeBroadcast(const QString& broadcastId, const QString& status, Completion<void> completion = {});
    // liveBroadcasts.delete; the completion may be empty.
    void deleteEventWithId(const QString& broadcastId, Completion<void> completion = {});
    // The stream's status.streamStatus ("ready", "active", ...).
    void getStreamStatus(const QString& streamId, Completion<QString> completion);
    // The liveStream resource (parts cdn and status).
    void getLiveStream(const QString& streamId, Completion<QJsonObject> completion);
    // The signed-in channel's title (channels.list, mine), for "Logged into account: %@".
    void getChannelTitle(Completion<QString> completion);

    // Runs `done` once no request that makes, ends or deletes a broadcast is
    // under way (at once when none is): what a quit waits for.
    void afterBroadcastRequests(std::function<void()> done);
    bool broadcastRequestsPending() const { return m_broadcastRequests > 0; }

    // --- further calls on the same API ---------------------------------------
    // status: 0 upcoming, 1 completed, 2 active, 3 all.
    void getEventList(int64_t status, int64_t limit, const QString& pageToken, Completion<YouTubeEventPage> completion);
    // True when the channel's status.longUploadsStatus is "allowed"; false otherwise, also on failure.
    void checkIsLiveStreamingEnabled(std::function<void(bool)> completion);
    void getCommentsList(const QString& liveChatId, const QString& pageToken, Completion<YouTubeCommentPage> completion);
    // liveStreamingDetails.concurrentViewers, 0 when the video has none.
    void getCountViewers(const QString& videoId, Completion<int64_t> completion);
    // thumbnails.set: the image uploaded as the video's thumbnail (needs upload_base).
    void setThumbnails(const QByteArray& image, const QString& videoId, const QString& mimeType,
                       Completion<void> completion);

signals:
    // The platform refused to renew the sign-in: it is gone from memory and the keyring.
    void signInLost();
    // A sign-out finished: the sign-in is gone from memory and the keyring.
    void signedOut();

private:
    // A refused renewal: the dead tokens are not tried again.
    void forgetSignIn();
    struct ApiCall {
        QByteArray verb = "GET";
        QString resource;  // "liveBroadcasts", "liveBroadcasts/bind" ...
        QList<QPair<QString, QString>> query;
        std::optional<QJsonObject> body;
        QByteArray rawBody;        // sent as is, with `rawType`, when there is no JSON body
        QByteArray rawType;
        bool upload = false;       // to the upload base rather than the API base
        QString what;  // names the step in messages: "creating the broadcast"
        bool endsBroadcast = false;  // a completion or a deletion: still sent while signing out
    };
    // Tokens that can authorise a request, signing out or not.
    bool hasSignIn() const;
    void send(const ApiCall& call, Completion<QJsonObject> done, bool afterRefresh = false);
    void refresh(std::function<void(Result<>)> done);
    void transition(const QString& broadcastId, const QString& status, Completion<void> completion);
    template <typename T>
    void failLater(const Completion<T>& completion, const ResultError& error);
    void bindStream(const QJsonObject& broadcast, const QJsonObject& stream, Completion<YouTubeLiveEvent> completion);
    void deleteQuietly(const QString& resource, const QString& id);
    // `completion`, counted among the broadcast requests until it has run.
    template <typename T>
    Completion<T> counted(Completion<T> completion);

    YouTubeServices m_services;
    Result<YouTubeConfig> m_config;
    QNetworkAccessManager m_network;
    YouTubeHttp m_http;
    std::optional<YouTubeTokens> m_tokens;
    std::unique_ptr<YouTubeSignIn> m_signIn;      // the sign-in in progress
    std::unique_ptr<YouTubeSignIn> m_signInDone;  // the last one ended, still answering its browser
    bool m_signingOut = false;
    uint64_t m_signIns = 0;  // sign-ins made in this run: a sign-out leaves a newer one alone
    int m_broadcastRequests = 0;
    std::vector<std::function<void()>> m_afterBroadcastRequests;
};
