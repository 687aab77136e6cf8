#pragma once
#include "live/youtube/YouTubeReply.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkAccessManager;

// Sends one request to the video platform and hands back what came of it,
// bounded in time and size: after `timeout` from the start (however slowly
// bytes keep coming) the request is given up and reported as timed out, and
// a reply growing past kMaxReplyBytes is cut off and reported as too large. Only https links are sent (http only to 127.0.0.1, for tests);
// TLS errors are never ignored. GUI thread; `done` runs there, once, and
// never after `context` is gone.
class YouTubeHttp {
public:
    struct Request {
        QByteArray verb = "GET";
        QUrl url;
        QByteArray body;
        QByteArray contentType;  // for a body
        QString bearer;          // an access token, or empty
    };

    // The API's answers are a few KB.
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

    YouTubeHttp(QNetworkAccessManager& network, std::chrono::milliseconds timeout, QObject* context)
        : m_network(network), m_timeout(timeout), m_context(context) {}

    void send(const Request& request, std::function<void(YouTubeAnswer)> done);

private:
    QNetworkAccessManager& m_network;
    const std::chrono::milliseconds m_timeout;
    QPointer<QObject> m_context;
};
