#pragma once
#include "platform/Result.h"

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <memory>

// One Vardlo per user: the first process listens on a local socket that only
// its owner can open; a later start (for example a vardlo:// link opened from
// the browser) hands its URLs to the running process and exits. Each arrives
// exactly as the later start was given it (a command-line argument cannot
// hold a NUL, which ends each message), so both processes read the same link.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    static QString defaultSocketPath();

    // True when another instance took the messages; this process should exit.
    bool sendToRunningInstance(const QStringList& messages, int timeoutMs = 1500);
    // Starts listening; a failure, saying why, when the socket cannot be made.
    Result<> listen();

signals:
    void messageReceived(const QString& message);

private:
    void readClient(class QLocalSocket* socket, QByteArray& pending);
    const QString m_path;
    std::unique_ptr<QLocalServer> m_server;
};
