/*
 * Passes messages from a later start to the process already listening on a per-user local socket.
 * A sender connects, writes each message as UTF-8 followed by a NUL byte, and disconnects.
 * listen() creates the server, removing a leftover socket file once if the first listen fails.
 * Each connection keeps its own byte buffer, so readClient() can join data split across reads and
 * emit messageReceived once per NUL-terminated message.
 */
#include "platform/SingleInstance.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <memory>
#include <unistd.h>

namespace {
// A URL, not a file: room for the longest account link (some 64,000 characters).
constexpr qint64 kMaxMessageBytes = 256 * 1024;
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), m_path(std::move(socketPath)) {}

QString SingleInstance::defaultSocketPath() {
    const QString dir = AppPaths::runtimeDir();
    AppPaths::ensureDir(dir);
    // The user id in the name gives each user on the machine a socket of their own.
    return QDir(dir).filePath(QStringLiteral("vardlo-%1.sock").arg(getuid()));
}

bool SingleInstance::sendToRunningInstance(const QStringList& messages, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_path);
    // No listener answered within the timeout: nothing is sent and false is returned.
    if (!socket.waitForConnected(timeoutMs)) return false;
    for (const QString& m : messages) socket.write(m.toUtf8() + '\0');
    if (messages.isEmpty()) socket.write(QByteArray(1, '\0'));  // wakes the running window
    socket.flush();
    // Waits for the bytes to leave before disconnecting; true is returned once connected, whatever
    // this wait returns.
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

Result<> SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // A socket left by a crashed process: nobody answered above, so it is stale.
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path)) return Result<>::failure(m_server->errorString());
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            // The buffer is shared with the readyRead lambda, so a message split across reads
            // survives between calls.
            auto pending = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, pending] { readClient(socket, *pending); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Bytes may have arrived before readyRead was connected; reading now picks them up.
            readClient(socket, *pending);
        }
    });
    return {};
}

void SingleInstance::readClient(QLocalSocket* socket, QByteArray& pending) {
    pending += socket->readAll();
    // Example: pending "a\0bc" emits "a" and leaves "bc" waiting for its NUL.
    for (qsizetype end = pending.indexOf('\0'); end >= 0; end = pending.indexOf('\0')) {
        const QString message = QString::fromUtf8(pending.left(end));
        pending.remove(0, end + 1);
        emit messageReceived(message);
    }
    // Only the unfinished tail is measured, after whole messages are emitted; past 256 KiB without
    // a NUL the client is dropped.
    if (pending.size() > kMaxMessageBytes) {
        pending.clear();
        socket->abort();
    }
}
