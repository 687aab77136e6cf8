/*
 * Sends each request through a shared Exchange that stays in m_running until it ends. send() arms
 * the total deadline and calls start(), which issues the network request and handles its finished
 * signal. That handler either restarts itself for a same-origin redirect with one fewer redirect
 * left, or passes the outcome to finish(). finish() drops the exchange, cancelling its deadline,
 * and runs the completion once. Every callback holds only a weak pointer, so once cancelAll() or
 * drop() has released an exchange, a late signal or timer finds nothing and reports nothing.
 */
#include "partner/StrovikHttp.h"

#include "platform/Log.h"
#include "platform/Scheduler.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <memory>
#include <utility>

namespace {
constexpr const char* kLogCategory = "partner.stats";

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

// The checks run in this order because aborting for size or for the deadline also ends the reply
// with a cancel error. The flags must win, and only a cancel or timeout error with neither flag
// set is read as the 10 s silence bound (kTimeoutMs / 1000).
QString transportText(const QNetworkReply& reply, bool tooLarge, bool timedOut) {
    if (tooLarge) return QStringLiteral("The statistics service sent a reply that is too large.");
    if (timedOut)
        return QStringLiteral("The statistics service did not finish its answer within %1 seconds. Check the "
                              "network connection and try again.")
            .arg(StrovikHttp::kDeadlineSeconds);
    if (reply.error() == QNetworkReply::OperationCanceledError || reply.error() == QNetworkReply::TimeoutError)
        return QStringLiteral("The statistics service did not answer within %1 seconds. Check the network "
                              "connection and try again.")
            .arg(StrovikHttp::kTimeoutMs / 1000);
    return QStringLiteral("The statistics service could not be reached (%1). Check the network connection and "
                          "try again.")
        .arg(reply.errorString());
}
}  // namespace

// One request from send() to its outcome, across redirects.
struct StrovikHttp::Exchange {
    StrovikHttpRequest request;
    Done done;
    // QPointer turns null once the reply object is deleted, so the deadline and cancelAll() skip a
    // reply that is already gone.
    QPointer<QNetworkReply> reply;  // the one running now
    // 0 means no timer is pending. Both drop() and the timer itself reset it, so a fired timer is
    // never cancelled.
    Scheduler::TimerId deadline = 0;
    // Set before the abort they cause, so the finished handler picks the matching message instead
    // of a generic network error.
    bool timedOut = false;
    bool tooLarge = false;
};

StrovikHttp::StrovikHttp(QNetworkAccessManager& network, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_network(network), m_scheduler(scheduler) {}

StrovikHttp::~StrovikHttp() { cancelAll(); }

void StrovikHttp::cancelAll() {
    // The list is taken out first, so m_running is already empty while the replies abort.
    const std::vector<std::shared_ptr<Exchange>> running = std::exchange(m_running, {});
    for (const std::shared_ptr<Exchange>& exchange : running) {
        if (exchange->deadline) m_scheduler.cancel(exchange->deadline);
        if (QNetworkReply* reply = exchange->reply) {
            // Disconnecting before abort() keeps the finished handler, which abort may trigger,
            // from running and reporting a cancelled request.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

void StrovikHttp::drop(const std::shared_ptr<Exchange>& exchange) {
    // The deadline is zeroed as it is cancelled, so a second drop() of the same exchange cancels
    // nothing.
    if (exchange->deadline) m_scheduler.cancel(std::exchange(exchange->deadline, 0));
    m_running.erase(std::remove(m_running.begin(), m_running.end(), exchange), m_running.end());
}

void StrovikHttp::finish(const std::shared_ptr<Exchange>& exchange, Result<StrovikHttpReply> outcome) {
    drop(exchange);
    // Moving the completion out before calling it leaves the exchange without one, so a later
    // finish() of the same exchange calls nothing.
    const Done done = std::move(exchange->done);
    if (done) done(std::move(outcome));
}

bool StrovikHttp::isSafeIdentifier(const QString& value) {
    // These values are rejected because each could change the path's meaning, for example ".." or
    // "a/b".
    return !value.isEmpty() && value != QLatin1String(".") && value != QLatin1String("..") &&
           !value.contains(QLatin1Char('/'));
}

QString StrovikHttp::pathValue(const QString& value) {
    // Only unreserved characters survive, so "a b/c" becomes "a%20b%2Fc" and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QUrl StrovikHttp::buildUrl(const QUrl& base, const QString& path, const QList<QPair<QString, QString>>& query) {
    QString text = base.toString(QUrl::FullyEncoded);
    while (text.endsWith(QLatin1Char('/'))) text.chop(1);
    text += path;
    for (qsizetype i = 0; i < query.size(); ++i) {
        // The first pair opens the query with '?', the rest follow with '&'. For [("a","b
        // c"),("d","e")] this gives "?a=b%20c&d=e".
        text += QLatin1Char(i == 0 ? '?' : '&');
        text += QString::fromLatin1(QUrl::toPercentEncoding(query[i].first)) + QLatin1Char('=') +
                QString::fromLatin1(QUrl::toPercentEncoding(query[i].second));
    }
    // The text is already encoded, so it is parsed as encoded and the path goes through as it
    // stands.
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

void StrovikHttp::send(const QUrl& base, const StrovikHttpRequest& request, Done done) {
    auto exchange = std::make_shared<Exchange>();
    exchange->request = request;
    exchange->done = std::move(done);
    m_running.push_back(exchange);
    const std::weak_ptr<Exchange> weak = exchange;
    // Armed once per send(), not per redirect, so all redirects share the same 30 s.
    exchange->deadline = m_scheduler.after(kDeadlineSeconds, [weak] {
        const std::shared_ptr<Exchange> running = weak.lock();
        if (!running) return;
        running->deadline = 0;  // fired: nothing left to cancel
        running->timedOut = true;
        if (running->reply) running->reply->abort();  // finishes it, as a failure
    });
    // The chain starts with kMaxRedirects (3) redirects allowed.
    start(exchange, buildUrl(base, request.path, request.query), kMaxRedirects);
}

void StrovikHttp::start(const std::shared_ptr<Exchange>& exchange, const QUrl& url, int redirectsLeft) {
    const StrovikHttpRequest& request = exchange->request;
    QNetworkRequest networkRequest(url);
    // Redirects come back to the finished handler as 3xx replies, so it can check their origin and
    // count them.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The transfer timeout bounds silence between bytes, not the whole transfer; the deadline
    // timer covers the total.
    networkRequest.setTransferTimeout(kTimeoutMs);
    networkRequest.setRawHeader("Accept", "application/json");
    networkRequest.setRawHeader("Content-Type", "application/json");
    if (!request.bearerToken.isEmpty())
        networkRequest.setRawHeader("Authorization", "Bearer " + request.bearerToken.toUtf8());
    QNetworkReply* reply = request.body ? m_network.sendCustomRequest(networkRequest, request.method, *request.body)
                                        : m_network.sendCustomRequest(networkRequest, request.method);
    exchange->reply = reply;
    const std::weak_ptr<Exchange> weak = exchange;
    // The lambda's context is the reply itself, so it lives as long as the reply does. It sets the
    // flag before aborting, so a reply that passes 4 MiB is reported as too large.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, weak](qint64 received, qint64) {
        if (received <= kMaxReplyBytes) return;
        if (const auto running = weak.lock()) running->tooLarge = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, redirectsLeft, weak] {
        // Queued first so the reply is freed on every path below, including the early returns.
        reply->deleteLater();
        const std::shared_ptr<Exchange> exchange = weak.lock();
        if (!exchange || exchange->reply != reply) return;  // cancelled
        const StrovikHttpRequest& request = exchange->request;
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A missing HTTP status means no HTTP reply arrived at all, for example because the host
        // was not reached or the request was aborted.
        if (exchange->tooLarge || exchange->timedOut || !statusAttribute.isValid()) {
            // Only the path: the query holds the user's identifiers, never needed to diagnose.
            Log::warning(kLogCategory, QStringLiteral("%1 %2 failed: %3")
                                           .arg(QString::fromLatin1(request.method), url.path(), reply->errorString()));
            return finish(exchange, Result<StrovikHttpReply>::failure(
                                        transportText(*reply, exchange->tooLarge, exchange->timedOut),
                                        kTransportFailure));
        }
        const int status = statusAttribute.toInt();
        if (status >= 300 && status < 400) {
            // resolved() turns a relative Location into an absolute URL on the current one, so
            // "/v2/x" keeps the scheme, host and port.
            const QUrl target = url.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
            if (!sameOrigin(target, url) || !target.isValid())
                return finish(exchange, Result<StrovikHttpReply>::failure(
                                            QStringLiteral("The statistics service sent the request on to another "
                                                           "address (%1). It was not followed; check the service's "
                                                           "address in the configuration.")
                                                .arg(target.host()),
                                            kTransportFailure));
            // Counting from 3: the first three redirects restart with 2, 1 and 0 left, and a
            // fourth arrives with 0 and fails.
            if (redirectsLeft <= 0)
                return finish(exchange, Result<StrovikHttpReply>::failure(
                                            QStringLiteral("The statistics service redirected the request too often."),
                                            kTransportFailure));
            return start(exchange, target, redirectsLeft - 1);
        }
        // Every other status, 4xx and 5xx included, succeeds here. Reading at most kMaxReplyBytes
        // + 1 bytes keeps the body bounded.
        finish(exchange, StrovikHttpReply{status, reply->read(kMaxReplyBytes + 1)});
    });
}
