#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

// An HTTP server on 127.0.0.1 that never finishes an answer: to every request
// it sends a 200 with a large Content-Length, then one space every 200 ms, so
// a client's silence bound never trips. Runs on the GUI thread: the bytes flow
// while the test runs the event loop. Counts the requests it took.
class TricklingHttpServer : public QObject {
public:
    TricklingHttpServer();
    QUrl baseUrl() const;
    int requestCount() const { return m_requests; }

private:
    void accept();
    QTcpServer m_server;
    QTimer m_timer;
    QList<QPointer<QTcpSocket>> m_answering;
    int m_requests = 0;
};
