/*
 * Serves each connection's first request with response headers and an opening brace. A 200 ms
 * timer then writes one space to every connection that has been answered and is still connected.
 */
#include "support/TricklingHttpServer.h"

TricklingHttpServer::TricklingHttpServer() {
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, &TricklingHttpServer::accept);
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The QPointer becomes null once the socket is deleted after it disconnects.
        for (const QPointer<QTcpSocket>& socket : m_answering)
            if (socket && socket->state() == QAbstractSocket::ConnectedState) socket->write(" ", 1);
    });
    m_timer.start();
}

QUrl TricklingHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void TricklingHttpServer::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // The answer starts once the request's head is in; its body never ends.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // The property marks a connection that has already been answered; bytes that arrive
            // later are read and discarded.
            const bool started = socket->property("answering").toBool();
            socket->readAll();
            if (started) return;
            socket->setProperty("answering", true);
            ++m_requests;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n{");
            m_answering.append(socket);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}
