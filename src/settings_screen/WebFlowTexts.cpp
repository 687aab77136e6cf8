/*
 * Fetches two one-line texts from a configured site and stores each in user defaults, using the
 * built-in text whenever a fetch fails or its reply is refused. refresh chains the fetches: the
 * user agent is stored first, then the go-live address, and done is called last with the agent.
 * fetch turns any network error, non-200 status or oversized reply into an empty result, and
 * oneLine decides which text is accepted.
 */
#include "settings_screen/WebFlowTexts.h"

#include "platform/ServiceAddress.h"
#include "platform/UserDefaults.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>

namespace {
// Example: "abc" followed by a carriage return and line feed gives "abc"; text with a line break
// inside is refused because that character is not printable, as is text longer than maxLength or
// invalid UTF-8.
std::optional<QString> oneLine(const QByteArray& reply, qsizetype maxLength) {
    if (reply.size() > WebFlowTexts::kMaxReplyBytes) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(reply);
    if (utf8.hasError()) return std::nullopt;
    // One line: a final line break is allowed, nothing after it.
    while (text.endsWith('\n') || text.endsWith('\r')) text.chop(1);
    text = text.trimmed();
    if (text.isEmpty() || text.size() > maxLength) return std::nullopt;
    for (const QChar c : text)
        if (!c.isPrint()) return std::nullopt;
    return text;
}
}  // namespace

WebFlowTexts::WebFlowTexts(UserDefaults& defaults, QNetworkAccessManager& network, QUrl site, QObject* parent)
    : QObject(parent), m_defaults(defaults), m_network(network), m_site(std::move(site)) {}

bool WebFlowTexts::siteIsAllowed(const QUrl& site) {
    return service_address::isHttpsOrLoopback(site);
}

std::optional<QString> WebFlowTexts::acceptedUserAgent(const QByteArray& reply) {
    return oneLine(reply, kMaxUserAgentLength);
}

std::optional<QString> WebFlowTexts::acceptedGoLiveLink(const QByteArray& reply) {
    // 2048 characters at most; it must then parse strictly as an https address with a host.
    const auto text = oneLine(reply, 2048);
    if (!text) return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return std::nullopt;
    return text;
}

void WebFlowTexts::fetch(const QString& path, std::function<void(std::optional<QByteArray>)> done) {
    if (!siteIsAllowed(m_site)) {
        done(std::nullopt);
        return;
    }
    QUrl url = m_site;
    url.setPath(path);
    QNetworkRequest request(url);
    // A redirect ends with its 3xx status, which the status check then refuses.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(15000);
    QNetworkReply* reply = m_network.get(request);
    // A reply larger than any text asked for is cut off, not read whole.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting makes the finished handler see an error, so an oversized reply falls back.
        if (received > kMaxReplyBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            done(std::nullopt);
            return;
        }
        // At most one byte over the limit is read, enough for oneLine to refuse it.
        done(reply->read(kMaxReplyBytes + 1));
    });
}

void WebFlowTexts::refresh(std::function<void(const QString&)> done) {
    QPointer<WebFlowTexts> guard(this);
    fetch(QStringLiteral("/livestreaming/useragent.txt"), [guard, done](std::optional<QByteArray> reply) {
        // If the object is gone, nothing is stored and done is not called.
        if (!guard) return;
        const QString agent = (reply ? acceptedUserAgent(*reply) : std::nullopt).value_or(kBuiltInUserAgent);
        guard->m_defaults.setString(kUserAgentKey, agent);
        guard->fetch(QStringLiteral("/livestreaming/facebook_live_link.txt"),
                     [guard, done, agent](std::optional<QByteArray> link) {
                         if (!guard) return;
                         guard->m_defaults.setString(
                             kGoLiveLinkKey,
                             (link ? acceptedGoLiveLink(*link) : std::nullopt).value_or(kBuiltInGoLiveLink));
                         // done gets the agent even when the link fell back.
                         if (done) done(agent);
                     });
    });
}
