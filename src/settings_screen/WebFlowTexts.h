#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class UserDefaults;

// The web sign-in flow's user agent and go-live page, refreshed from the
// maker's web site: "/livestreaming/useragent.txt" and then
// "/livestreaming/facebook_live_link.txt". The site's replies are outside
// input: only https is asked (plain http only to 127.0.0.1, for tests),
// redirects are not followed, a user agent must be one line of printable text
// of bounded length and a go-live page an https address; anything else keeps
// the built-in text. Each fetch falls back on its own. GUI thread.
class WebFlowTexts final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kUserAgentKey = "LSFacebookUserAgentKey";
    static constexpr const char* kGoLiveLinkKey = "LSFacebookGoLiveLink";
    static constexpr const char* kBuiltInUserAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/14.0.2 "
        "Safari/605.1.15";
    static constexpr const char* kBuiltInGoLiveLink = "https://www.facebook.com/live/create";
    static constexpr qsizetype kMaxReplyBytes = 4096;
    static constexpr qsizetype kMaxUserAgentLength = 512;

    WebFlowTexts(UserDefaults& defaults, QNetworkAccessManager& network, QUrl site, QObject* parent = nullptr);

    // Both fetches, one after the other; `done` gets the user agent stored.
    void refresh(std::function<void(const QString& userAgent)> done);

    static bool siteIsAllowed(const QUrl& site);
    static std::optional<QString> acceptedUserAgent(const QByteArray& reply);
    static std::optional<QString> acceptedGoLiveLink(const QByteArray& reply);

private:
    void fetch(const QString& path, std::function<void(std::optional<QByteArray>)> done);

    UserDefaults& m_defaults;
    QNetworkAccessManager& m_network;
    const QUrl m_site;
};
