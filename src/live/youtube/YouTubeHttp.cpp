#include "live/youtube/YouTubeHttp.h"

#include "live/youtube/YouTubeConfig.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

void YouTubeHttp::send(const Request& request, std::function<void(YouTubeAnswer)> done) {
    if (!YouTubeConfig::isAllowedBase(request.url)) {
        YouTubeAnswer refused;
        refused.transportError = QStringLiteral("only https links are used");
        QTimer::singleShot(0, m_context.data(), [done = std::move(done), refused] { done(refused); });
        return;
    }
    QNetworkRequest networkRequest(request.url);
    // The API does not redirect; following one could carry the token elsewhere.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!request.contentType.isEmpty())
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);
    if (!request.bearer.isEmpty())
        networkRequest.setRawHeader("Authorization", "Bearer " + request.bearer.toUtf8());
    QNetworkReply* reply = m_network.sendCustomRequest(networkRequest, request.verb, request.body);

    auto timedOut = std::make_shared<bool>(false);
    auto tooLarge = std::make_shared<bool>(false);
    // One deadline for the whole request: a reply that drips never restarts it.
    auto* timer = new QTimer(reply);  // owned by the reply
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    timer->start(m_timeout);
    // Qt stops reading once this much waits unread, so a reply that goes on
    // never grows past it; the first byte beyond the cap ends it.
    reply->setReadBufferSize(kMaxReplyBytes + 1);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLarge] {
        if (*tooLarge || reply->bytesAvailable() <= kMaxReplyBytes) return;
        *tooLarge = true;
        reply->abort();
    });

    QObject::connect(reply, &QNetworkReply::finished, m_context.data(),
                     [reply, timedOut, tooLarge, done = std::move(done)] {
                         reply->deleteLater();
                         YouTubeAnswer answer;
                         answer.timedOut = *timedOut;
                         answer.tooLarge = *tooLarge;
                         answer.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                         // An aborted reply has none; one cut off is not read.
                         if (reply->isOpen() && !*tooLarge) answer.body = reply->readAll();
                         const bool success = answer.httpStatus >= 200 && answer.httpStatus < 300;
                         // An HTTP error status is told by its number; the network's text only
                         // when nothing or a broken answer came.
                         if (reply->error() != QNetworkReply::NoError && (answer.httpStatus == 0 || success))
                             answer.transportError = reply->errorString();
                         done(std::move(answer));
                     });
}
