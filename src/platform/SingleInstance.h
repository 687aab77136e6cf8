#pragma once
#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <memory>

// One Vardlo per user: the first process listens on a local socket that only
// its owner can open; a later start (for example a vardlo:// link opened from
// the browser) hands its URLs to the running process and exits.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
    static QString defaultSocketPath();

    // True when another instance took the messages; this process should exit.
    bool sendToRunningInstance(const QStringList& messages, int timeoutMs = 1500);
    // Starts listening; false when the socket cannot be made.
    bool listen();
    QString errorString() const { return m_error; }

signals:
    void messageReceived(const QString& message);

private:
    void readClient(class QLocalSocket* socket);
    const QString m_path;
    std::unique_ptr<QLocalServer> m_server;
    QString m_error;
};
