#pragma once
#include "platform/streaming/LinkTraffic.h"
#include "platform/streaming/PacketQueue.h"
#include "platform/streaming/RtmpChunkReader.h"
#include "platform/streaming/RtmpChunkWriter.h"
#include "platform/streaming/RtmpUrl.h"
#include "platform/streaming/StreamingSettings.h"
#include "platform/streaming/Transport.h"

#include <QVariantMap>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

struct RtmpConnectionOptions {
    QString caFile;               // trusted CAs for RTMPS; empty: the system's store
    double connectTimeout = 10.0;  // TCP, TLS and the RTMP handshake together
    double commandTimeout = 10.0;  // each command's answer
    double stallTimeout = 15.0;    // a write that makes no progress for this long ends the connection
    double drainTimeout = 0.5;     // on release, time to send what is queued
    uint32_t ackWindow = 262144;   // asked of the server: acknowledge every this many bytes
    size_t capacity = 200;         // queued packets
    int sendBufferBytes = 0;       // the socket's send buffer; 0: the system's choice
};

// One RTMP or RTMPS publishing connection on its own thread: connect,
// handshake, connect/releaseStream/FCPublish/createStream/publish, then the
// queued packets as FLV tag bodies until release or failure. States go to
// `onState`; `onReady` is called once publishing starts (time for a key frame).
class RtmpConnection {
public:
    using StateHandler = std::function<void(int32_t, ConnectionState, ConnectionStatus, const QVariantMap&)>;
    using ReadyHandler = std::function<void(int32_t)>;

    RtmpConnection(int32_t id, RtmpUrl url, ConnectionSettings settings, RtmpConnectionOptions options,
                   StateHandler onState, ReadyHandler onReady);
    ~RtmpConnection();
    RtmpConnection(const RtmpConnection&) = delete;
    RtmpConnection& operator=(const RtmpConnection&) = delete;

    // Starts the thread; `self` keeps the object alive for as long as it runs.
    static void start(const std::shared_ptr<RtmpConnection>& self);

    bool push(const EncodedPacketPtr& packet, const StreamHeadersPtr& headers);
    bool isPublishing() const { return m_queue.isOpen(); }

    uint64_t bytesSent() const { return m_sent.load(); }
    uint64_t bytesDelivered() const { return m_delivered.load(); }
    // The backlog where it is: our packet queue, our chunks not yet written and
    // what the kernel holds unacknowledged. Any thread.
    LinkTraffic linkTraffic() const;
    uint64_t droppedPackets() const { return m_queue.dropped(); }
    int32_t id() const { return m_id; }
    // The most the server made this connection hold at once: bytes of
    // half-received messages, and replies kept for commands.
    qsizetype peakBufferedBytes() const { return m_peakBuffered.load(); }
    size_t peakKeptReplies() const { return m_peakKeptReplies.load(); }
    // The most acknowledgements at once written for the server and not yet
    // handed to the transport.
    size_t peakQueuedAcknowledgements() const { return m_peakQueuedAcks.load(); }

    // What is kept of a status info the server sends (with onStatus, _result
    // or _error) and may be logged and shown: its level, code and description
    // when they are strings, each cleaned by ServerText.
    static QVariantMap serverStatus(const QVariant& info);

    // Ends the connection (status Closed unless it already failed) and waits
    // at most `bound` seconds for its thread. False when the thread had to be
    // left to finish on its own.
    bool release(double bound);

private:
    // Where the publishing exchange stands; each command moves it on when
    // its answer comes.
    enum class Phase { Handshake, Connecting, CreatingStream, Publishing, Published, Closed };
    enum class Pump { Ready, Timeout, Stopped, Closed, Failed };
    struct Outcome {
        ConnectionStatus status = ConnectionStatus::Closed;
        QString error;
        QString kind = QString();  // a StreamingErrorKind value, or empty
    };
    struct Response {
        bool ok = false;
        QVariantList values;
    };
    // How a step of the exchange ended the connection; nothing when the next step may follow.
    using Step = std::optional<Outcome>;

    void run();
    Outcome session();
    // Connects once with `authQuery`; sets `refusal` (and returns false) when
    // the connect command is refused.
    bool connectAndPublish(const QString& authQuery, Outcome& outcome, QString& refusal);
    // Up to publishing; `refused` is set when the connect command is refused.
    Step establish(const QString& authQuery, std::optional<QString>& refused);
    Step openTransport(double deadline);
    Step handshake(double deadline);
    // Forgets everything of the previous connection's exchange.
    void resetSession();

    // Commands.
    void sendConnect(const QString& authQuery);
    void sendReleaseStream();
    void sendFcPublish();
    void sendCreateStream();
    void sendPublish();
    void sendFcUnpublish();
    void sendDeleteStream();

    // Replies.
    Step handleConnectResult(const Response& reply, std::optional<QString>& refused);
    Step handleCreateStreamResult(const Response& reply);
    // True once the server answered publish; `status` is the onStatus that did, if any.
    bool publishAnswered(QVariantMap& status);
    Step handlePublishStatus(const QVariantMap& status);

    // Waits one command timeout for `answered`.
    Pump awaitAnswer(const std::function<bool()>& answered);
    // The end of a wait in the current phase that did not bring the answer.
    Outcome unanswered(Pump p) const;
    Outcome stream();
    void finishPublishing();
    // The outcome of a wait for the server that did not end in its answer.
    Outcome lost(ConnectionStatus status, Pump p, const QString& timedOut) const;

    Pump pump(double deadline, const std::function<bool()>& done, bool watchStop = true);
    Pump pumpOnce(double waitSeconds, bool watchStop);
    bool readAvailable();
    bool flushOut();
    void handleMessage(const RtmpMessage& message);
    void handleCommand(const QByteArray& payload);
    void onAcknowledgement(uint32_t sequence);
    void onWindowAckSize(uint32_t window);
    // Tells the server how many bytes came; a count still waiting to be sent is brought up to date instead.
    void acknowledge();
    // Ends the connection once the current read is handled: the server broke the protocol.
    void protocolError(const QString& why);

    void send(const RtmpMessage& message);
    void sendControl(uint8_t type, const QByteArray& payload);
    void sendCommand(const QVariantList& values, uint32_t streamId = 0);
    // The reply to `transaction` is kept when it comes; replies to anything else are not.
    void awaitReply(int transaction);
    void sendItem(const PacketQueue::Item& item);
    size_t pendingOut() const { return size_t(m_out.size() - m_outPos); }
    // Publishes pendingOut() for linkTraffic(); the handshake is not the stream's.
    void notePendingOut() { m_pendingOutBytes = m_phase == Phase::Handshake ? 0 : pendingOut(); }

    void report(ConnectionState state, ConnectionStatus status = ConnectionStatus::Closed,
                const QVariantMap& info = {});
    QStringList secrets() const;
    void setTransport(std::unique_ptr<Transport> transport);
    void wake(int fd);

    const int32_t m_id;
    const RtmpUrl m_url;
    const ConnectionSettings m_settings;
    const RtmpConnectionOptions m_options;
    const StateHandler m_onState;
    const ReadyHandler m_onReady;

    PacketQueue m_queue;
    std::atomic<uint64_t> m_sent{0};
    std::atomic<uint64_t> m_delivered{0};
    std::atomic<uint64_t> m_pendingOutBytes{0};
    mutable std::atomic<uint64_t> m_linkDelivered{0};  // never goes back
    std::atomic<bool> m_stop{false};
    std::atomic<qsizetype> m_peakBuffered{0};
    std::atomic<size_t> m_peakKeptReplies{0};
    std::atomic<size_t> m_peakQueuedAcks{0};
    int m_stopFd = -1;
    int m_dataFd = -1;

    mutable std::mutex m_transportMutex;  // guards replacing m_transport against shutdown from release()
    std::unique_ptr<Transport> m_transport;

    std::mutex m_finishMutex;
    std::condition_variable m_finishedChanged;
    bool m_finished = false;
    std::thread m_thread;

    // Connection thread only.
    RtmpChunkReader m_reader;
    RtmpChunkWriter m_writer;
    QByteArray m_out;
    qsizetype m_outPos = 0;
    QByteArray m_raw;  // handshake bytes
    Phase m_phase = Phase::Closed;
    bool m_reportedConnected = false;
    double m_lastWriteProgress = 0;
    uint64_t m_received = 0;
    uint64_t m_lastAckSent = 0;
    uint32_t m_peerWindow = 0;
    size_t m_queuedAcks = 0;
    qsizetype m_ackCountAt = -1;  // where the newest queued acknowledgement's count sits in m_out
    uint64_t m_ackBase = 0;
    uint32_t m_lastAck = 0;
    std::set<int> m_awaited;
    std::map<int, Response> m_responses;
    QString m_protocolError;
    QVariantMap m_lastStatus;
    QVariantList m_statusLog;  // onStatus infos not yet looked at
    bool m_serverClosed = false;
    uint32_t m_streamId = 0;
    StreamHeadersPtr m_sentHeaders;
    bool m_haveBase = false;
    int64_t m_baseUs = 0;
};
