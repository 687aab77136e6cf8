#pragma once
// A stand-in for the partner streaming platform on 127.0.0.1: each route
// answers with the status, headers and body a test gave it, and every request
// is kept for the test to look at. The server runs on its own thread.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <memory>
#include <thread>

namespace httplib { class Server; }

namespace zembra_test {

struct CannedReply {
    int status = 200;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers;
};

struct SeenRequest {
    QByteArray method;
    QByteArray path;  // as sent, still percent-encoded
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

class FakePlatform {
public:
    FakePlatform();
    ~FakePlatform();

    QString baseUrl() const;  // http://127.0.0.1:<port>/api
    // Replies to "METHOD /api/path" (the path as sent); others get 404 with no body.
    void reply(const QByteArray& method, const QByteArray& path, CannedReply canned);
    QList<SeenRequest> requests() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable QMutex m_mutex;
    QMap<QByteArray, CannedReply> m_replies;
    QList<SeenRequest> m_seen;
};

}  // namespace zembra_test
