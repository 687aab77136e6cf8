/*
 * Fetches the instruction text with at most one reply in flight. fetch starts a GET, cuts it off
 * when it grows too long or outlives a deadline timer, and finish checks the body and answers the
 * stored callback. Any failure falls back to the built-in text. m_reply and m_done are the state
 * the two share, and finish ignores any reply that is no longer m_reply.
 */
#include "live/WebPageInstructions.h"

#include "app/LiveStreamAccount.h"
#include "platform/ServiceAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <utility>

WebPageInstructions::WebPageInstructions(QNetworkAccessManager& network, QUrl supportSite, Scheduler& scheduler,
                                         QObject* parent)
    : QObject(parent), m_network(network), m_supportSite(std::move(supportSite)), m_scheduler(scheduler) {}

WebPageInstructions::~WebPageInstructions() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

bool WebPageInstructions::siteIsAllowed(const QUrl& site) {
    return service_address::isHttpsOrLoopback(site);
}

std::optional<QString> WebPageInstructions::acceptedText(const QByteArray& reply) {
    // finish reads up to kMaxBytes + 1 bytes, so a body longer than 4096 bytes is refused here
    // rather than cut off silently.
    if (reply.size() > kMaxBytes) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(reply);
    // The stateless decoder marks invalid UTF-8 as an error, and text of only whitespace counts as
    // no text.
    if (utf8.hasError() || text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

void WebPageInstructions::fetch(int64_t type, std::function<void(const QString&)> done) {
    if (type == static_cast<int64_t>(LiveStreamServiceType::YouTubeStreamNow)) {
        done(QString::fromUtf8(kYouTubeText));
        return;
    }
    if (!siteIsAllowed(m_supportSite)) {
        done(QString::fromUtf8(kBuiltInText));
        return;
    }
    if (m_reply) {
        // The earlier caller's callback is replaced and is never called.
        m_done = std::move(done);  // the fetch under way answers this caller
        return;
    }
    QUrl url = m_supportSite;
    url.setPath(QString::fromLatin1(kPath));
    QNetworkRequest request(url);
    // A redirect is not followed: it ends with its own 3xx status, which is not 200, so the
    // built-in text is given.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network.get(request);
    m_reply = reply;
    m_done = std::move(done);
    // A reply longer than any instruction text is cut off, not read whole.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    // A site that answers a byte now and then would keep it open for ever.
    m_deadline = ScheduledTimer(m_scheduler, m_scheduler.after(kDeadlineSeconds, [this, reply] {
        m_deadline.release();
        reply->abort();  // finished() follows, with an error
    }));
}

void WebPageInstructions::finish(QNetworkReply* reply) {
    // Freed before the check, so a stale reply is released as well.
    reply->deleteLater();
    if (reply != m_reply) return;
    // The deadline timer is cancelled, so it cannot abort a reply that has already ended.
    m_deadline.reset();
    m_reply.clear();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<QString> text;
    if (reply->error() == QNetworkReply::NoError && status == 200) text = acceptedText(reply->read(kMaxBytes + 1));
    // The callback is taken out before it is called, so a second finish cannot answer it twice.
    if (auto done = std::exchange(m_done, {})) done(text.value_or(QString::fromUtf8(kBuiltInText)));
}
