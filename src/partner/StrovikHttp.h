#pragma once
#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class Scheduler;

// What the statistics service answered: the HTTP status and the body.
struct StrovikHttpReply {
    int status = 0;
    QByteArray body;
};

// One JSON request to the statistics service. `path` is appended to the
// base as it stands, so values in it must come from pathValue(); query
// values are percent-encoded here.
struct StrovikHttpRequest {
    QByteArray method = "GET";
    QString path;
    QList<QPair<QString, QString>> query;
    QString bearerToken;  // no Authorization header when empty
    std::optional<QByteArray> body;
};

// Sends the statistics service's requests over the application's network
// manager: JSON headers, no automatic redirects (a redirect within the same
// host is followed a few times, one to another host is an error), a bounded
// reply size, and two time bounds: 10 s of silence, and a total deadline
// (redirects included) that a server trickling bytes cannot stretch. Each
// request carries its own outcome. GUI thread: completions run there, and
// never after this object is gone or its requests were cancelled.
class StrovikHttp final : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10000;
    static constexpr double kDeadlineSeconds = 30;
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;
    static constexpr int kMaxRedirects = 3;
    static constexpr int kTransportFailure = 2;  // error code: no reply from the service

    // The scheduler times the total deadline.
    StrovikHttp(QNetworkAccessManager& network, Scheduler& scheduler, QObject* parent = nullptr);
    QNetworkAccessManager& network() const { return m_network; }
    Scheduler& scheduler() const { return m_scheduler; }
    ~StrovikHttp() override;

    using Done = std::function<void(Result<StrovikHttpReply>)>;
    // A transport failure, a redirect elsewhere or a reply too large fails;
    // any HTTP reply (also 4xx and 5xx) succeeds with its status and body.
    void send(const QUrl& base, const StrovikHttpRequest& request, Done done);
    // Gives up every request still running; none of them reports.
    void cancelAll();
    size_t runningCount() const { return m_running.size(); }

    // An identifier fit for a path or a query: not empty, not "." or "..",
    // no "/".
    static bool isSafeIdentifier(const QString& value);
    // One path segment, percent-encoded.
    static QString pathValue(const QString& value);
    static QUrl buildUrl(const QUrl& base, const QString& path, const QList<QPair<QString, QString>>& query);

private:
    struct Exchange;
    void start(const std::shared_ptr<Exchange>& exchange, const QUrl& url, int redirectsLeft);
    void finish(const std::shared_ptr<Exchange>& exchange, Result<StrovikHttpReply> outcome);
    void drop(const std::shared_ptr<Exchange>& exchange);

    QNetworkAccessManager& m_network;
    Scheduler& m_scheduler;
    std::vector<std::shared_ptr<Exchange>> m_running;
};
