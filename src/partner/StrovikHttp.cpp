#include "partner/StrovikHttp.h"

#include "platform/Log.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <memory>

namespace {
constexpr const char* kLogCategory = "partner.stats";

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

QString transportText(const QNetworkReply& reply, bool tooLarge) {
    if (tooLarge) return QStringLiteral("The statistics service sent a reply that is too large.");
    if (reply.error() == QNetworkReply::OperationCanceledError || reply.error() == QNetworkReply::TimeoutError)
        return QStringLiteral("The statistics service did not answer within %1 seconds. Check the network "
                              "connection and try again.")
            .arg(StrovikHttp::kTimeoutMs / 1000);
    return QStringLiteral("The statistics service could not be reached (%1). Check the network connection and "
                          "try again.")
        .arg(reply.errorString());
}
}  // namespace

StrovikHttp::StrovikHttp(QNetworkAccessManager& network, QObject* parent) : QObject(parent), m_network(network) {}

StrovikHttp::~StrovikHttp() {
    for (const QPointer<QNetworkReply>& reply : m_pending)
        if (reply) {
            reply->disconnect(this);
            reply->abort();
        }
}

bool StrovikHttp::isSafeIdentifier(const QString& value) {
    return !value.isEmpty() && value != QLatin1String(".") && value != QLatin1String("..") &&
           !value.contains(QLatin1Char('/'));
}

QString StrovikHttp::pathValue(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QUrl StrovikHttp::buildUrl(const QUrl& base, const QString& path, const QList<QPair<QString, QString>>& query) {
    QString text = base.toString(QUrl::FullyEncoded);
    while (text.endsWith(QLatin1Char('/'))) text.chop(1);
    text += path;
    for (qsizetype i = 0; i < query.size(); ++i) {
        text += QLatin1Char(i == 0 ? '?' : '&');
        text += QString::fromLatin1(QUrl::toPercentEncoding(query[i].first)) + QLatin1Char('=') +
                QString::fromLatin1(QUrl::toPercentEncoding(query[i].second));
    }
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

void StrovikHttp::send(const QUrl& base, const StrovikHttpRequest& request, Done done) {
    start(buildUrl(base, request.path, request.query), request, kMaxRedirects, std::move(done));
}

void StrovikHttp::start(const QUrl& url, const StrovikHttpRequest& request, int redirectsLeft, Done done) {
    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setTransferTimeout(kTimeoutMs);
    networkRequest.setRawHeader("Accept", "application/json");
    networkRequest.setRawHeader("Content-Type", "application/json");
    if (!request.bearerToken.isEmpty())
        networkRequest.setRawHeader("Authorization", "Bearer " + request.bearerToken.toUtf8());
    QNetworkReply* reply = request.body ? m_network.sendCustomRequest(networkRequest, request.method, *request.body)
                                        : m_network.sendCustomRequest(networkRequest, request.method);
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), [](const auto& p) { return p.isNull(); }),
                    m_pending.end());
    m_pending.emplace_back(reply);
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64) {
        if (received > kMaxReplyBytes) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, request, redirectsLeft, tooLarge, done] {
        reply->deleteLater();
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (*tooLarge || !statusAttribute.isValid()) {
            // Only the path: the query holds the user's identifiers, never needed to diagnose.
            Log::warning(kLogCategory, QStringLiteral("%1 %2 failed: %3")
                                           .arg(QString::fromLatin1(request.method), url.path(), reply->errorString()));
            done(Result<StrovikHttpReply>::failure(transportText(*reply, *tooLarge), kTransportFailure));
            return;
        }
        const int status = statusAttribute.toInt();
        if (status >= 300 && status < 400) {
            const QUrl target = url.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
            if (!sameOrigin(target, url) || !target.isValid())
                return done(Result<StrovikHttpReply>::failure(
                    QStringLiteral("The statistics service sent the request on to another address (%1). It was not "
                                   "followed; check the service's address in the configuration.")
                        .arg(target.host()),
                    kTransportFailure));
            if (redirectsLeft <= 0)
                return done(Result<StrovikHttpReply>::failure(
                    QStringLiteral("The statistics service redirected the request too often."), kTransportFailure));
            start(target, request, redirectsLeft - 1, done);
            return;
        }
        done(StrovikHttpReply{status, reply->read(kMaxReplyBytes + 1)});
    });
}
