#include "platform/SingleInstance.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <unistd.h>

namespace {
constexpr qint64 kMaxMessageBytes = 64 * 1024;  // a URL, not a file
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), m_path(std::move(socketPath)) {}

QString SingleInstance::defaultSocketPath() {
    const QString dir = AppPaths::runtimeDir();
    AppPaths::ensureDir(dir);
    return QDir(dir).filePath(QStringLiteral("vardlo-%1.sock").arg(getuid()));
}

bool SingleInstance::sendToRunningInstance(const QStringList& messages, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs)) return false;
    for (const QString& m : messages) socket.write(m.toUtf8().replace('\n', ' ') + '\n');
    if (messages.isEmpty()) socket.write("\n");  // wakes the running window
    socket.flush();
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // A socket left by a crashed process: nobody answered above, so it is stale.
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path)) {
            m_error = m_server->errorString();
            return false;
        }
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readClient(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            readClient(socket);
        }
    });
    return true;
}

void SingleInstance::readClient(QLocalSocket* socket) {
    if (socket->bytesAvailable() > kMaxMessageBytes) {
        socket->abort();
        return;
    }
    while (socket->canReadLine()) {
        const QString line = QString::fromUtf8(socket->readLine()).trimmed();
        emit messageReceived(line);
    }
}
