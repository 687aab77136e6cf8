#pragma once
#include "live/youtube/YouTubeConfig.h"
#include "live/youtube/YouTubeHttp.h"
#include "live/youtube/YouTubeTokens.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>

class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;

// One sign-in to the video platform in the user's browser: the OAuth 2.0
// authorisation-code flow with PKCE (S256) and a checked state value, the
// browser sent back to a receiver on 127.0.0.1 only. The code is exchanged
// for tokens here rather than by Qt's flow, whose token request (Qt 6.4)
// sends no code_verifier and tells failures only to the log. GUI thread.
class YouTubeSignIn : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(Result<YouTubeTokens>)>;

    YouTubeSignIn(YouTubeConfig config, YouTubeHttp& http, std::function<void(const QUrl&)> openUrl,
                  std::chrono::milliseconds timeout, Scheduler& scheduler, QObject* parent = nullptr);
    ~YouTubeSignIn() override;

    // Opens the browser at the platform's sign-in page; `done` runs once.
    void start(Done done);
    // A redirect URL handed in from elsewhere; false when it is not this sign-in's.
    bool resume(const QUrl& redirect);
    // Ends the sign-in with a failure that says why.
    void cancel(const QString& why);
    QUrl redirectUri() const;

private:
    void handleRedirect(const QVariantMap& query);
    void exchange(const QString& code);
    void finish(Result<YouTubeTokens> result);

    const YouTubeConfig m_config;
    YouTubeHttp& m_http;
    std::function<void(const QUrl&)> m_openUrl;
    std::unique_ptr<QOAuthHttpServerReplyHandler> m_receiver;
    std::unique_ptr<QOAuth2AuthorizationCodeFlow> m_flow;
    const std::chrono::milliseconds m_timeLimit;
    Scheduler& m_scheduler;  // the time limit's timer
    ScheduledTimer m_timeout;
    QString m_state;
    QByteArray m_verifier;
    bool m_exchanging = false;
    int m_ignoredAnswers = 0;  // answers of no sign-in of ours (any local program can send one)
    Done m_done;
};
