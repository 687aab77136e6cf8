#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// A small RTMP server on 127.0.0.1 for what nginx cannot show: the Adobe and
// Limelight authentication challenges, pings, a server that never answers and
// one that stops reading, and a hostile one that follows its connect answer
// with bytes of the test's choosing, asks for a window of its choosing or
// refuses with a text of its choosing. Clients are served one after another
// on a thread of its own, stopped by the destructor.
class FakeRtmpServer {
public:
    enum class Auth { None, Adobe, Llnw };
    enum class Behaviour { Normal, NeverAnswerConnect, StopReadingAfterPublish };
    struct Options {
        Auth auth = Auth::None;
        QString user;
        QString password;
        Behaviour behaviour = Behaviour::Normal;
        bool pingAfterPublish = false;
        int receiveBuffer = 0;  // SO_RCVBUF of accepted sockets; 0: the system's
        // Acknowledge every `ackWindow` bytes received, counting from zero
        // again once `restartAckCountAt` bytes have come (0: never).
        uint32_t ackWindow = 0;
        uint64_t restartAckCountAt = 0;
        // Written as they are after the connect answer; chunk streams 2 and 3
        // are the server's own, so these use others.
        QByteArray afterConnect = QByteArray();
        QVariant createdStreamId = 1.0;  // the createStream answer
        // Sent as WindowAckSize before the connect answer; a hostile server asks for tiny windows.
        uint32_t windowAckSize = 2500000;
        // When set, connect is refused (_error) with this description: raw
        // bytes, sent as they are even when they are not UTF-8.
        QByteArray connectRefusal = QByteArray();
    };

    explicit FakeRtmpServer(Options options);
    ~FakeRtmpServer();

    int port() const { return m_port; }
    QString url(const QString& app, const QString& stream) const;

    // The app of every connect command received, authentication query included.
    QStringList connectApps() const;
    int publishes() const { return m_publishes.load(); }
    bool pongReceived() const { return m_pong.load(); }
    uint64_t mediaBytes() const { return m_mediaBytes.load(); }
    // The time stamp (ms) and size of every video message received.
    std::vector<std::pair<uint32_t, int>> videoMessages() const;
    // Bytes received from the current client after the handshake.
    uint64_t receivedBytes() const { return m_received.load(); }

    // The checks a server makes, written out here independently of the client.
    static QString adobeExpectedResponse(const QString& user, const QString& password, const QString& salt,
                                         const QString& opaqueOrChallenge, const QString& clientChallenge);

private:
    void serve();
    void serveClient(int fd);

    const Options m_options;
    int m_listenFd = -1;
    int m_stopFd = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QStringList m_apps;
    std::vector<std::pair<uint32_t, int>> m_video;
    std::atomic<int> m_publishes{0};
    std::atomic<bool> m_pong{false};
    std::atomic<uint64_t> m_mediaBytes{0};
    std::atomic<uint64_t> m_received{0};
};
