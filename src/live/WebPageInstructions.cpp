#include "live/WebPageInstructions.h"

#include "app/LiveStreamAccount.h"
#include "platform/ServiceAddress.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

WebPageInstructions::WebPageInstructions(QNetworkAccessManager& network, QUrl supportSite, QObject* parent)
    : QObject(parent), m_network(network), m_supportSite(std::move(supportSite)) {}

bool WebPageInstructions::siteIsAllowed(const QUrl& site) {
    return service_address::isHttpsOrLoopback(site);
}

std::optional<QString> WebPageInstructions::acceptedText(const QByteArray& reply) {
    if (reply.size() > kMaxBytes) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(reply);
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
    QUrl url = m_supportSite;
    url.setPath(QString::fromLatin1(kPath));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network.get(request);
    // A reply longer than any instruction text is cut off, not read whole.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        std::optional<QString> text;
        if (reply->error() == QNetworkReply::NoError && status == 200) text = acceptedText(reply->read(kMaxBytes + 1));
        done(text.value_or(QString::fromUtf8(kBuiltInText)));
    });
}
