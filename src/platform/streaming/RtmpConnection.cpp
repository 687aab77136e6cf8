/*
 * Runs one RTMP publishing connection on its own thread: it opens TCP (with TLS for rtmps), does
 * the RTMP handshake, sends connect, createStream and publish, then turns queued encoded packets
 * into FLV-tagged RTMP messages until it is stopped or the link fails, and finally reports
 * Disconnected with the outcome. Other threads touch it only through push, release and
 * linkTraffic; two eventfds wake the connection thread's poll, and the transport sits behind a
 * mutex so those callers can read or cut it. The call path is start, run, session,
 * connectAndPublish, establish (transport, handshake, commands), stream, then finishPublishing.
 * Outgoing bytes build up in m_out through the chunk writer and leave only in flushOut, while
 * incoming bytes go through the chunk reader into handleMessage. session may reconnect once to
 * answer an authentication challenge.
 */
#include "platform/streaming/RtmpConnection.h"

#include "platform/Log.h"
#include "platform/streaming/Amf0.h"
#include "platform/streaming/FlvTags.h"
#include "platform/streaming/RtmpAuth.h"
#include "platform/streaming/RtmpHandshake.h"
#include "platform/streaming/ServerText.h"
#include "platform/streaming/StreamingEngineDelegate.h"
#include "platform/streaming/TcpTransport.h"
#include "platform/streaming/TlsTransport.h"

#include <pthread.h>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr const char* kRtmpLog = "vardlo.rtmp";
// The chunk size this side announces in sendConnect and then writes with; it replaces the writer's
// 128-byte start size, so fewer chunk headers are needed.
constexpr uint32_t kChunkSize = 4096;
constexpr size_t kOutHighWater = 64 * 1024;  // more waits in the packet queue, where it can be dropped
// Above this, what the server asks to be answered (pings) is not: media stop
// at the high water, so only a server that sends and never reads gets here.
constexpr size_t kOutControlLimit = 4 * kOutHighWater;
constexpr qsizetype kMaxStatusLog = 256;  // onStatus infos not yet looked at
// The largest stream id accepted from createStream's reply; wholeNumber refuses anything above it.
constexpr uint32_t kMaxStreamId = 1000000000;
// How long finishPublishing keeps pumping so that FCUnpublish and deleteStream can leave before
// the socket closes.
constexpr double kGoodbyeSeconds = 0.25;

// Transaction numbers run from 1 in this order; kDeleteStream being the highest bounds the numbers
// handleCommand accepts in a reply.
enum Transaction { kConnect = 1, kReleaseStream, kFcPublish, kCreateStream, kPublish, kFcUnpublish, kDeleteStream };
// Where a command's values sit: its name, its transaction number, then, after
// the command object, a reply's result or a status's info.
enum CommandField { kNameField = 0, kTransactionField = 1, kResultField = 3 };

// Status codes and levels of the server's onStatus infos.
constexpr const char* kPublishStart = "NetStream.Publish.Start";
// handleCommand puts this code into the status log on a "close" command, at error level, so that
// stream() ends on it like any other server error.
constexpr const char* kConnectClosed = "NetConnection.Connect.Closed";
constexpr const char* kLevelError = "error";
constexpr const char* kPublishLive = "live";  // the publishing type: no recording on the server

// A UserControl message: the 16-bit event type, then the event's data.
constexpr qsizetype kEventTypeBytes = 2;
// The ping's 4-byte timestamp, which the pong echoes back.
constexpr qsizetype kPingTimestampBytes = 4;
// Acknowledgement and WindowAckSize carry one 32-bit number.
constexpr qsizetype kCounterBytes = 4;
// The smallest acknowledgement window a server may ask for: below it the
// acknowledgements become the traffic. RTMP peers use 2,500 bytes or more.
constexpr uint32_t kMinPeerWindow = 2500;
// A connect refusal is read for its authentication challenge up to this length.
constexpr qsizetype kMaxRefusalChars = 4096;
// The fields of a server's status info that are read, logged and shown.
constexpr const char* kStatusFields[] = {"level", "code", "description"};

// A number from the server, when it is a whole number from 0 to `max`.
std::optional<uint32_t> wholeNumber(const QVariant& value, uint32_t max) {
    // AMF0 numbers arrive as doubles, so a string such as "3" is refused here even though it would
    // convert.
    if (value.typeId() != QMetaType::Double) return std::nullopt;
    const double d = value.toDouble();
    // For example 3.0 gives 3, while 3.5, -1 and anything above max give nullopt.
    if (!(d >= 0 && d <= double(max)) || d != std::floor(d)) return std::nullopt;  // NaN fails the first test
    return uint32_t(d);
}

// RTMP control payloads are big-endian; 4096 becomes the bytes 00 00 10 00.
QByteArray be32(uint32_t v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

double now() { return TcpTransport::now(); }

// The eventfds are non-blocking, so the loop ends at the first failing read; the loop leaves the
// counter at zero so poll stops reporting the fd until the next wake.
void drain(int fd) {
    uint64_t value;
    while (::read(fd, &value, sizeof value) > 0) {
    }
}

// Authentication is used only when both a username and a password are set; otherwise the
// connection is plain, whatever authType says. RtmpAdobe and AkamaiAdobe share the Adobe scheme.
RtmpAuth::Scheme schemeFor(const ConnectionSettings& s) {
    if (s.username.isEmpty() || s.password.isEmpty()) return RtmpAuth::Scheme::None;
    switch (StreamAuthType(s.authType)) {
    case StreamAuthType::Llnw: return RtmpAuth::Scheme::Llnw;
    case StreamAuthType::RtmpAdobe:
    case StreamAuthType::AkamaiAdobe: return RtmpAuth::Scheme::Adobe;
    default: return RtmpAuth::Scheme::None;
    }
}

QString stateName(ConnectionState state) {
    switch (state) {
    case ConnectionState::Created: return "created";
    case ConnectionState::Connected: return "connected";
    case ConnectionState::SettingUp: return "setting up";
    case ConnectionState::Publishing: return "publishing";
    case ConnectionState::Disconnected: return "disconnected";
    }
    // Reached only for a value outside the enum's five states.
    return "?";
}

}  // namespace

RtmpConnection::RtmpConnection(int32_t id, RtmpUrl url, ConnectionSettings settings, RtmpConnectionOptions options,
                               StateHandler onState, ReadyHandler onReady)
    : m_id(id),
      m_url(std::move(url)),
      m_settings(std::move(settings)),
      m_options(std::move(options)),
      m_onState(std::move(onState)),
      m_onReady(std::move(onReady)),
      m_queue(m_options.capacity) {
    // Non-blocking so that drain's read loop ends and wake never blocks; on failure -1 is kept,
    // and the destructor closes only fds that are >= 0.
    m_stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_dataFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// The thread lambda holds a shared_ptr, so the last reference can drop on the connection thread
// itself; joining one's own thread throws, so the thread is detached in that case.
RtmpConnection::~RtmpConnection() {
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    if (m_stopFd >= 0) ::close(m_stopFd);
    if (m_dataFd >= 0) ::close(m_dataFd);
}

void RtmpConnection::start(const std::shared_ptr<RtmpConnection>& self) {
    // Capturing self keeps the object alive until run returns. m_finished is then set under
    // m_finishMutex so that release's wait sees it.
    self->m_thread = std::thread([self] {
        self->run();
        std::lock_guard lock(self->m_finishMutex);
        self->m_finished = true;
        self->m_finishedChanged.notify_all();
    });
    // Linux allows 15 characters in a thread name, and this name is exactly 15.
    pthread_setname_np(self->m_thread.native_handle(), "rtmp-connection");
}

void RtmpConnection::wake(int fd) {
    const uint64_t one = 1;
    // Adds 1 to the eventfd counter; the result is ignored, since a write that fails because the
    // counter is full still leaves the fd readable.
    [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

// The thread is woken only when the queue took the packet.
bool RtmpConnection::push(const EncodedPacketPtr& packet, const StreamHeadersPtr& headers) {
    if (!m_queue.push(packet, headers)) return false;
    wake(m_dataFd);
    return true;
}

// Sets the stop flag and then waits up to `bound` seconds for run to finish. Returns true only
// when the thread ended and was joined, and false when called from the thread itself or when the
// wait timed out.
bool RtmpConnection::release(double bound) {
    m_stop = true;
    wake(m_stopFd);
    if (std::this_thread::get_id() == m_thread.get_id()) return false;  // released from its own callback
    std::unique_lock lock(m_finishMutex);
    // A negative bound is treated as zero, so the wait only checks m_finished once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, bound));
    if (!m_finishedChanged.wait_until(lock, deadline, [this] { return m_finished; })) {
        lock.unlock();
        {
            // Past the bound: cut the socket so the thread ends soon, and do not wait for it.
            std::lock_guard transportLock(m_transportMutex);
            // Shutting the socket makes the thread's blocked poll or I/O fail, so it leaves
            // session soon; the lambda's shared_ptr keeps the object alive after the detach.
            if (m_transport) m_transport->shutdownSocket();
        }
        if (m_thread.joinable()) m_thread.detach();
        return false;
    }
    lock.unlock();
    if (m_thread.joinable()) m_thread.join();
    return true;
}

LinkTraffic RtmpConnection::linkTraffic() const {
    // Read from the newest bytes to the oldest: a byte that moves on meanwhile is
    // counted twice rather than not at all, and one written after `written` was
    // read is still unacknowledged, so the delivered count can only come out low.
    const uint64_t queued = m_queue.bytes() + m_pendingOutBytes.load();
    const uint64_t written = m_sent.load();
    uint64_t unacknowledged = 0;
    {
        std::lock_guard lock(m_transportMutex);
        if (m_transport) unacknowledged = m_transport->unacknowledgedBytes();
    }
    // For TLS the kernel counts records, a little more than the bytes written.
    const uint64_t taken = written - std::min(written, unacknowledged);
    uint64_t delivered = m_linkDelivered.load();
    // The compare-exchange only raises m_linkDelivered, so the delivered figure never goes
    // backwards between calls; the loop stops once another caller has stored a value that is not
    // lower.
    while (taken > delivered && !m_linkDelivered.compare_exchange_weak(delivered, taken)) {}
    // The first figure is every byte handed to the link: what was written plus what still waits in
    // the packet queue and in m_out.
    return {written + queued, std::max(delivered, taken)};
}

// The old transport is destroyed after the lock is released, so its teardown never runs while
// linkTraffic or release wait for the mutex.
void RtmpConnection::setTransport(std::unique_ptr<Transport> transport) {
    std::unique_ptr<Transport> old;
    {
        std::lock_guard lock(m_transportMutex);
        old = std::move(m_transport);
        m_transport = std::move(transport);
    }
}

QStringList RtmpConnection::secrets() const {
    return {m_settings.password, m_url.streamName, m_settings.username};
}

// Only Disconnected lines add the status number, the error and the server's description. The
// callback gets the info map unchanged.
void RtmpConnection::report(ConnectionState state, ConnectionStatus status, const QVariantMap& info) {
    QString line = QString("connection %1 %2").arg(m_id).arg(stateName(state));
    if (state == ConnectionState::Disconnected) {
        line += QString(" (status %1)").arg(int(status));
        const QString why = info.value("error").toString();
        if (!why.isEmpty()) line += ": " + why;
        const QString server = info.value("description").toString();
        if (!server.isEmpty()) line += "; server: " + server;
    }
    Log::info(kRtmpLog, line, secrets());
    if (m_onState) m_onState(m_id, state, status, info);
}

// ---------------------------------------------------------------------------
// Thread

void RtmpConnection::run() {
    Log::info(kRtmpLog, QString("connection %1 to %2://%3:%4/%5/%6")
                        .arg(QString::number(m_id), QString::fromLatin1(m_url.tls ? "rtmps" : "rtmp"), m_url.host,
                             QString::number(m_url.port), m_url.app, m_url.streamName),
              secrets());
    report(ConnectionState::Created);
    // session returns only after the connection has ended, whether by stop, refusal or loss.
    Outcome outcome = session();
    m_phase = Phase::Closed;
    // The queue is closed before the Disconnected report.
    m_queue.close();
    {
        // The transport is moved out under the lock and closed outside it; from then on
        // linkTraffic and release see no transport.
        std::unique_ptr<Transport> transport;
        {
            std::lock_guard lock(m_transportMutex);
            transport = std::move(m_transport);
        }
        if (transport) transport->close();
    }
    // The final report carries the server's last status, plus the error text and the error kind
    // when session gave them.
    QVariantMap info = m_lastStatus;
    if (!outcome.error.isEmpty()) info.insert("error", outcome.error);
    if (!outcome.kind.isEmpty()) info.insert(StreamingErrorKind::kKey, outcome.kind);
    report(ConnectionState::Disconnected, outcome.status, info);
}

// At most two connect attempts involve authentication: the first with the user query (or none),
// and one retry that answers a challenge. For example, with the Adobe scheme, a refusal with a
// challenge leads to a retry with the response; a second refusal then yields AuthenticationFailed.
RtmpConnection::Outcome RtmpConnection::session() {
    const RtmpAuth::Scheme scheme = schemeFor(m_settings);
    QString query = scheme == RtmpAuth::Scheme::None ? QString() : RtmpAuth::userQuery(scheme, m_settings.username);
    bool answered = false;
    while (true) {
        Outcome outcome;
        QString refusal;
        if (connectAndPublish(query, outcome, refusal)) return outcome;
        // A refusal that is not about authentication ends the session at once, without a retry.
        if (!RtmpAuth::isAuthenticationRefusal(refusal))
            return {ConnectionStatus::ConnectionFailed, "the server refused the connection"};
        const RtmpAuth::Refusal r = RtmpAuth::parseRefusal(refusal);
        // The retry needs a configured scheme that matches the server's, a challenge, no reported
        // failure, and no earlier answer.
        if (scheme != RtmpAuth::Scheme::None && r.scheme == scheme && r.challenged && !r.failed && !answered) {
            // Answer the challenge on a fresh connection, once.
            answered = true;
            query = scheme == RtmpAuth::Scheme::Adobe
                        ? RtmpAuth::adobeResponseQuery(m_settings.username, m_settings.password, r,
                                                       RtmpAuth::randomToken())
                        : RtmpAuth::llnwResponseQuery(m_settings.username, m_settings.password, r, m_url.app,
                                                      RtmpAuth::randomToken());
            continue;
        }
        return {ConnectionStatus::AuthenticationFailed, "the server refused the authentication"};
    }
}

// Returns false only when connect was refused, with the refusal text in `refusal`. Otherwise
// `outcome` is establish's early end or, after publishing, stream's result.
bool RtmpConnection::connectAndPublish(const QString& authQuery, Outcome& outcome, QString& refusal) {
    std::optional<QString> refused;
    const Step end = establish(authQuery, refused);
    if (refused) {
        refusal = *refused;
        return false;
    }
    // An empty Step means publishing began, so the stream phase runs.
    outcome = end ? *end : stream();
    return true;
}

// Returns an empty Step once publishing has started, an Outcome to end the session, or an empty
// Step with `refused` set when connect was refused. Each command stage waits with its own
// commandTimeout.
RtmpConnection::Step RtmpConnection::establish(const QString& authQuery, std::optional<QString>& refused) {
    // A stop before connecting ends with a default Outcome, as the other stop paths here do.
    if (m_stop) return Outcome{};
    // Transport and handshake, all within the connect timeout.
    const double deadline = now() + m_options.connectTimeout;
    if (Step end = openTransport(deadline)) return end;
    // Done after the transport opens and before the handshake: it sets Phase::Handshake, which
    // makes readAvailable collect raw bytes, and it gives an authentication retry fresh chunk
    // state.
    resetSession();
    if (Step end = handshake(deadline)) return end;
    // Connected is reported once per run, even when session reconnects to answer a challenge.
    if (!m_reportedConnected) {
        m_reportedConnected = true;
        report(ConnectionState::Connected);
    }

    m_phase = Phase::Connecting;
    sendConnect(authQuery);
    // sendConnect registered kConnect in m_awaited, so handleCommand keeps the reply that this
    // wait looks for.
    Pump p = awaitAnswer([&] { return m_responses.count(kConnect) > 0; });
    if (p != Pump::Ready) return unanswered(p);
    // A refusal returns the empty Step together with `refused`; session decides whether to retry.
    if (Step end = handleConnectResult(m_responses[kConnect], refused); end || refused) return end;

    m_phase = Phase::CreatingStream;
    // Only createStream's reply is awaited; replies to releaseStream and FCPublish are dropped by
    // handleCommand.
    sendReleaseStream();
    sendFcPublish();
    sendCreateStream();
    p = awaitAnswer([&] { return m_responses.count(kCreateStream) > 0; });
    if (p != Pump::Ready) return unanswered(p);
    if (Step end = handleCreateStreamResult(m_responses[kCreateStream])) return end;

    m_phase = Phase::Publishing;
    // Cleared before publish so that only infos arriving after it decide publishAnswered.
    m_statusLog.clear();
    sendPublish();
    QVariantMap publishStatus;
    p = awaitAnswer([&] { return publishAnswered(publishStatus); });
    if (p != Pump::Ready) return unanswered(p);
    if (Step end = handlePublishStatus(publishStatus)) return end;

    m_phase = Phase::Published;
    // Clearing the sent headers and the time base makes the first packet resend metadata and
    // sequence headers, and start its timestamps at 0.
    m_sentHeaders.reset();
    m_haveBase = false;
    // Packets are accepted only from here on, and m_onReady is called after that.
    m_queue.open();
    if (m_onReady) m_onReady(m_id);
    report(ConnectionState::Publishing);
    return std::nullopt;
}

// m_stopFd is passed to both the TCP connect and the TLS handshake so a stop can interrupt them;
// m_stop is checked after each so that a stop ends with a default Outcome rather than an error.
RtmpConnection::Step RtmpConnection::openTransport(double deadline) {
    Result<std::unique_ptr<TcpTransport>> tcp =
        TcpTransport::connect(m_url.host, m_url.port, deadline, m_stopFd, m_options.sendBufferBytes);
    if (m_stop) return Outcome{};
    if (!tcp) return Outcome{ConnectionStatus::ConnectionFailed, tcp.errorText()};
    std::unique_ptr<Transport> transport = std::move(tcp).value();
    if (m_url.tls) {
        Result<std::unique_ptr<TlsTransport>> tls =
            TlsTransport::handshake(std::move(transport), m_url.host, m_options.caFile, deadline, m_stopFd);
        if (m_stop) return Outcome{};
        if (!tls)
            return Outcome{ConnectionStatus::ConnectionFailed, tls.errorText(),
                           tls.errorCode() == static_cast<int>(TlsTransport::Failure::Certificate)
                               ? StreamingErrorKind::kCertificate
                               : QString()};
        transport = std::move(tls).value();
    }
    // The transport becomes visible to other threads only once TLS is up.
    setTransport(std::move(transport));
    return std::nullopt;
}

void RtmpConnection::resetSession() {
    m_phase = Phase::Handshake;
    m_reader = RtmpChunkReader();
    m_writer = RtmpChunkWriter();
    m_out.clear();
    m_outPos = 0;
    notePendingOut();
    m_raw.clear();
    m_awaited.clear();
    m_responses.clear();
    m_protocolError.clear();
    m_statusLog.clear();
    m_serverClosed = false;
    m_received = 0;
    m_lastAckSent = 0;
    m_peerWindow = 0;
    m_queuedAcks = 0;
    // -1 means no acknowledgement waits in m_out.
    m_ackCountAt = -1;
}

RtmpConnection::Step RtmpConnection::handshake(double deadline) {
    // C0 and C1 go out first. The first wait is for S0 and S1 (1 + kPacketSize bytes); clientReply
    // checks the version and builds C2.
    m_out = RtmpHandshake::clientHello();
    QByteArray c2;
    Pump p = pump(deadline, [&] { return m_raw.size() >= 1 + RtmpHandshake::kPacketSize; });
    if (p == Pump::Ready && !RtmpHandshake::clientReply(m_raw, c2))
        return Outcome{ConnectionStatus::ConnectionFailed, "the server does not speak RTMP version 3"};
    if (p == Pump::Ready) {
        m_raw.remove(0, 1 + RtmpHandshake::kPacketSize);
        m_out.append(c2);
        // Waiting until C2 has been written keeps it in Phase::Handshake, so flushOut does not
        // count it in m_sent, and it leaves before connect's chunks.
        p = pump(deadline, [&] { return m_raw.size() >= RtmpHandshake::kPacketSize && pendingOut() == 0; });
    }
    if (p == Pump::Stopped) return Outcome{};
    if (p == Pump::Timeout) return Outcome{ConnectionStatus::ConnectionFailed, "timed out in the RTMP handshake"};
    if (p != Pump::Ready) return Outcome{ConnectionStatus::ConnectionFailed, "the RTMP handshake failed"};
    // What the server sent after its handshake is its first chunks.
    const QByteArray early = m_raw.mid(RtmpHandshake::kPacketSize);
    m_raw.clear();
    // Set before feeding, so that later reads in readAvailable go to the chunk reader.
    m_phase = Phase::Connecting;
    if (!early.isEmpty()) {
        if (!m_reader.feed(early.constData(), early.size())) protocolError(m_reader.error());
        while (m_reader.hasMessage()) handleMessage(m_reader.takeMessage());
        if (!m_protocolError.isEmpty()) return lost(ConnectionStatus::ConnectionFailed, Pump::Failed, {});
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Commands

void RtmpConnection::sendConnect(const QString& authQuery) {
    // SetChunkSize is queued before the writer changes size, so the message itself goes out in
    // 128-byte chunks, and every later message uses 4096 as the server was told.
    sendControl(RtmpMessage::SetChunkSize, be32(kChunkSize));
    m_writer.setChunkSize(kChunkSize);
    sendControl(RtmpMessage::WindowAckSize, be32(m_options.ackWindow));
    // The auth query is appended to both app and tcUrl.
    const QString app = m_url.app + authQuery;
    QString tcUrl = m_url.tcUrl() + authQuery;
    QVariantMap connect;
    connect.insert("app", app);
    connect.insert("type", "nonprivate");
    connect.insert("flashVer", "FMLE/3.0 (compatible; Vardlo)");
    connect.insert("tcUrl", tcUrl);
    connect.insert("swfUrl", tcUrl);
    // Registered so that handleCommand keeps the _result or _error for this transaction.
    awaitReply(kConnect);
    sendCommand({"connect", double(kConnect), connect});
}

void RtmpConnection::sendReleaseStream() {
    // A null command object follows the transaction number, then the stream name.
    sendCommand({"releaseStream", double(kReleaseStream), QVariant(), m_url.streamName});
}

void RtmpConnection::sendFcPublish() { sendCommand({"FCPublish", double(kFcPublish), QVariant(), m_url.streamName}); }

void RtmpConnection::sendCreateStream() {
    awaitReply(kCreateStream);
    sendCommand({"createStream", double(kCreateStream), QVariant()});
}

void RtmpConnection::sendPublish() {
    awaitReply(kPublish);
    // Publish alone is sent on the stream id that createStream returned, with the "live" type.
    sendCommand({"publish", double(kPublish), QVariant(), m_url.streamName, kPublishLive}, m_streamId);
}

void RtmpConnection::sendFcUnpublish() {
    sendCommand({"FCUnpublish", double(kFcUnpublish), QVariant(), m_url.streamName});
}

void RtmpConnection::sendDeleteStream() {
    // The stream id goes as an AMF0 number.
    sendCommand({"deleteStream", double(kDeleteStream), QVariant(), double(m_streamId)});
}

// ---------------------------------------------------------------------------
// Replies

RtmpConnection::Step RtmpConnection::handleConnectResult(const Response& reply, std::optional<QString>& refused) {
    // A refusal returns an empty Step with `refused` filled in, and session decides what happens
    // next.
    if (!reply.ok) {
        // The challenge is read from the server's own words: the kept status is
        // cut for showing and could lose its tail. Never shown or logged.
        const QVariantMap info = reply.values.value(kResultField).toMap();
        QString refusal = info.value("description").toString().left(kMaxRefusalChars);
        // With no description in the reply, the last status code stands in, so an empty refusal
        // still reaches session's checks.
        if (refusal.isEmpty()) refusal = m_lastStatus.value("code").toString();
        refused = refusal;
        return std::nullopt;
    }
    report(ConnectionState::SettingUp);
    return std::nullopt;
}

RtmpConnection::Step RtmpConnection::handleCreateStreamResult(const Response& reply) {
    // The id must be a whole number from 0 to kMaxStreamId; for example a result of 1.0 gives
    // stream 1.
    const std::optional<uint32_t> streamId = wholeNumber(reply.values.value(kResultField), kMaxStreamId);
    if (!reply.ok || !streamId) return Outcome{ConnectionStatus::Lost, "the server did not create a stream"};
    m_streamId = *streamId;
    return std::nullopt;
}

// The first Publish.Start or error-level info, in order of arrival, decides. An _error reply to
// publish also ends the wait, with `status` left empty, so handlePublishStatus treats it as a
// refusal; a _result alone does not count.
bool RtmpConnection::publishAnswered(QVariantMap& status) {
    for (const QVariant& v : std::as_const(m_statusLog)) {
        const QVariantMap info = v.toMap();
        if (info.value("code").toString() == kPublishStart || info.value("level").toString() == kLevelError) {
            status = info;
            return true;
        }
    }
    return m_responses.count(kPublish) > 0 && !m_responses[kPublish].ok;
}

RtmpConnection::Step RtmpConnection::handlePublishStatus(const QVariantMap& status) {
    // The description is read from m_lastStatus, which also holds the status of an _error reply
    // that had no onStatus.
    if (status.value("code").toString() != kPublishStart) {
        const QString description = m_lastStatus.value("description").toString();
        return Outcome{RtmpAuth::isAuthenticationRefusal(description) ? ConnectionStatus::AuthenticationFailed
                                                                      : ConnectionStatus::Lost,
                       "the server refused to publish"};
    }
    // The Publish.Start info is dropped so that stream() starts with an empty log.
    m_statusLog.clear();
    return std::nullopt;
}

RtmpConnection::Pump RtmpConnection::awaitAnswer(const std::function<bool()>& answered) {
    // Each awaited command gets a full commandTimeout from the moment of the wait.
    return pump(now() + m_options.commandTimeout, answered);
}

// A stop is not an error; any other outcome is worded by the phase that was waiting.
RtmpConnection::Outcome RtmpConnection::unanswered(Pump p) const {
    if (p == Pump::Stopped) return Outcome{};
    switch (m_phase) {
    case Phase::Connecting: return lost(ConnectionStatus::ConnectionFailed, p, "no answer to the connect command");
    case Phase::CreatingStream: return lost(ConnectionStatus::Lost, p, "no answer to createStream");
    case Phase::Publishing:
    default:  // no other phase waits for an answer
        return lost(ConnectionStatus::Lost, p, "no answer to publish");
    }
}

// Each round sends queued packets while m_out stays under the high water, pumps I/O once, and
// checks server status and stalls. On stop, a drain deadline is set once, and the loop ends when
// everything is written or that deadline passes, followed by finishPublishing.
RtmpConnection::Outcome RtmpConnection::stream() {
    m_lastWriteProgress = now();
    double drainDeadline = 0;
    while (true) {
        if (m_stop && drainDeadline == 0) drainDeadline = now() + m_options.drainTimeout;
        PacketQueue::Item item;
        while (pendingOut() < kOutHighWater && m_queue.pop(item)) sendItem(item);
        if (drainDeadline > 0 && ((pendingOut() == 0 && m_queue.size() == 0) || now() >= drainDeadline)) break;

        // While draining the stop fd is not polled: it is never read, so it would stay readable
        // and end every poll at once. The wait also shrinks to 50 ms so the drain deadline is
        // checked often.
        const Pump p = pumpOnce(drainDeadline > 0 ? 0.05 : 0.25, drainDeadline == 0);
        if (p == Pump::Closed || p == Pump::Failed) {
            if (!m_protocolError.isEmpty()) return lost(ConnectionStatus::Lost, p, {});
            return {ConnectionStatus::Lost, m_serverClosed ? "the server closed the stream"
                                                           : "the connection to the server was lost"};
        }
        // Any error-level info ends the stream, including the one handleCommand adds on "close".
        for (const QVariant& v : std::as_const(m_statusLog)) {
            const QVariantMap info = v.toMap();
            if (info.value("level").toString() == kLevelError) {
                const QString description = info.value("description").toString();
                return {RtmpAuth::isAuthenticationRefusal(description) ? ConnectionStatus::AuthenticationFailed
                                                                       : ConnectionStatus::Lost,
                        "the server stopped the stream"};
            }
        }
        // Infos that are not errors are dropped each round, which keeps the log under
        // kMaxStatusLog.
        m_statusLog.clear();
        // Progress time is refreshed when nothing is pending, or by flushOut when bytes leave;
        // pending bytes with no progress for stallTimeout end the stream.
        if (pendingOut() == 0) m_lastWriteProgress = now();
        if (now() - m_lastWriteProgress > m_options.stallTimeout)
            return {ConnectionStatus::Lost, "sending stalled"};
    }
    finishPublishing();
    return {ConnectionStatus::Closed, QString()};
}

// A protocol error takes precedence over a timeout, and any other end is put down to the server
// closing.
RtmpConnection::Outcome RtmpConnection::lost(ConnectionStatus status, Pump p, const QString& timedOut) const {
    if (!m_protocolError.isEmpty())
        return {status, "the server broke the RTMP protocol: " + m_protocolError, StreamingErrorKind::kProtocol};
    if (p == Pump::Timeout) return {status, timedOut};
    return {status, "the server closed the connection"};
}

void RtmpConnection::finishPublishing() {
    m_phase = Phase::Closed;
    // The queue closes first so no media follows the FCUnpublish and deleteStream commands.
    m_queue.close();
    sendFcUnpublish();
    sendDeleteStream();
    // Stop is not watched here, since it is usually already set at this point.
    pump(now() + kGoodbyeSeconds, [&] { return pendingOut() == 0; }, false);
}

// ---------------------------------------------------------------------------
// I/O

RtmpConnection::Pump RtmpConnection::pump(double deadline, const std::function<bool()>& done, bool watchStop) {
    // Checked in this order on each round: protocol error, done, stop, then the deadline.
    while (true) {
        if (!m_protocolError.isEmpty()) return Pump::Failed;
        if (done()) return Pump::Ready;
        if (watchStop && m_stop) return Pump::Stopped;
        const double left = deadline - now();
        if (left <= 0) return Pump::Timeout;
        const Pump p = pumpOnce(left, watchStop);
        // When the link closes but the awaited condition already holds (say, the reply came with
        // the close), the wait still counts as answered.
        if (p == Pump::Closed || p == Pump::Failed) return done() && m_protocolError.isEmpty() ? Pump::Ready : p;
        if (p == Pump::Stopped) return p;
    }
}

RtmpConnection::Pump RtmpConnection::pumpOnce(double waitSeconds, bool watchStop) {
    Transport* t = m_transport.get();  // only this thread replaces it
    if (!t) return Pump::Failed;
    // Input already buffered inside the transport does not make the fd readable, so it is consumed
    // before polling.
    if (t->hasBufferedInput()) {
        if (!readAvailable()) return m_serverClosed ? Pump::Closed : Pump::Failed;
    }
    short events = t->readEvents();
    if (pendingOut() > 0) events |= t->writeEvents();
    pollfd fds[3] = {{t->fd(), events, 0}, {m_dataFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
    // ceil keeps a short wait from rounding to a busy 0 ms: 0.05 s gives 50 ms, and 0.0001 s gives
    // 1 ms. A negative wait becomes 0. Without watchStop only the socket and the data fd are
    // polled.
    const int n = ::poll(fds, watchStop ? 3 : 2, std::max(0, int(std::ceil(waitSeconds * 1000))));
    // An interrupted poll counts as a timeout, so callers simply loop again.
    if (n < 0) return errno == EINTR ? Pump::Timeout : Pump::Failed;
    // Stop is checked before I/O; the stop fd is never drained, so it stays readable after one
    // wake.
    if (watchStop && (fds[2].revents & POLLIN)) return Pump::Stopped;
    // Only the wake-up is consumed here; stream() pops the packets themselves.
    if (fds[1].revents & POLLIN) drain(m_dataFd);
    // TLS may need the other direction to make progress, so each side retries
    // on whatever event it said it was waiting for.
    if (fds[0].revents & (t->readEvents() | POLLERR | POLLHUP)) {
        if (!readAvailable()) return Pump::Closed;
    }
    if (pendingOut() > 0 && (fds[0].revents & (t->writeEvents() | POLLERR | POLLHUP))) {
        if (!flushOut()) return Pump::Failed;
    }
    if (m_reader.failed() || !m_protocolError.isEmpty()) return Pump::Failed;
    // n == 0 means nothing happened within the wait.
    return n == 0 ? Pump::Timeout : Pump::Ready;
}

// Makes at most 64 reads of 16 KB (1 MiB) per call, so a fast sender cannot keep the thread from
// writing. An acknowledgement is due each time the received count passes the peer's window: with a
// window of 2,500, receiving 3,000 bytes acknowledges 3,000, and the next is due at 5,500.
bool RtmpConnection::readAvailable() {
    char buffer[16384];
    for (int rounds = 0; rounds < 64; ++rounds) {
        size_t got = 0;
        const Transport::Io io = m_transport->read(buffer, sizeof buffer, got);
        // WouldBlock ends the call normally; a close or an error returns false, and pumpOnce uses
        // m_serverClosed to tell them apart.
        if (io == Transport::Io::WouldBlock) return true;
        if (io != Transport::Io::Ok) return false;
        if (m_phase == Phase::Handshake) {
            m_raw.append(buffer, qsizetype(got));
            continue;
        }
        // Only bytes after the handshake count toward acknowledgements.
        m_received += got;
        const bool fed = m_reader.feed(buffer, qsizetype(got));
        if (m_reader.peakBufferedBytes() > m_peakBuffered.load()) m_peakBuffered = m_reader.peakBufferedBytes();
        if (!fed) {
            protocolError(m_reader.error());
            return false;
        }
        while (m_reader.hasMessage() && m_protocolError.isEmpty()) handleMessage(m_reader.takeMessage());
        if (!m_protocolError.isEmpty()) return false;
        if (m_peerWindow > 0 && m_received - m_lastAckSent >= m_peerWindow) {
            m_lastAckSent = m_received;
            acknowledge();
        }
    }
    return true;
}

// Writes until the transport would block. The written prefix is removed only when everything has
// gone or more than half the buffer is written; for example 60 KB written out of 100 KB triggers
// it, which avoids moving bytes after every partial write.
bool RtmpConnection::flushOut() {
    while (pendingOut() > 0) {
        size_t done = 0;
        const Transport::Io io = m_transport->write(m_out.constData() + m_outPos, pendingOut(), done);
        if (io == Transport::Io::WouldBlock) break;
        if (io != Transport::Io::Ok) return false;
        m_outPos += qsizetype(done);
        if (done > 0) m_lastWriteProgress = now();
        if (m_phase != Phase::Handshake) m_sent += done;  // the handshake is not the stream's traffic
    }
    // Once the write position passes the acknowledgement's offset its count has left, so no
    // acknowledgement waits and the next acknowledge appends a new one.
    if (m_ackCountAt >= 0 && m_outPos > m_ackCountAt) {
        // The newest acknowledgement's count is on its way; those before it went first.
        m_queuedAcks = 0;
        m_ackCountAt = -1;
    }
    if (m_outPos > 0 && (pendingOut() == 0 || m_outPos > m_out.size() / 2)) {
        m_out.remove(0, m_outPos);
        // The acknowledgement offset moves with the compaction so that it still points at the same
        // four bytes.
        if (m_ackCountAt >= 0) m_ackCountAt -= m_outPos;
        m_outPos = 0;
    }
    notePendingOut();
    return true;
}

void RtmpConnection::send(const RtmpMessage& message) {
    // Only chunks the message into m_out; bytes leave later, in flushOut.
    m_writer.write(message, m_out);
    notePendingOut();
}

void RtmpConnection::sendControl(uint8_t type, const QByteArray& payload) {
    RtmpMessage m;
    // Control messages go on the control chunk stream, with the message's default stream id.
    m.chunkStream = RtmpMessage::ControlChunks;
    m.type = type;
    m.payload = payload;
    send(m);
}

void RtmpConnection::sendCommand(const QVariantList& values, uint32_t streamId) {
    RtmpMessage m;
    m.chunkStream = RtmpMessage::CommandChunks;
    m.type = RtmpMessage::CommandAmf0;
    m.streamId = streamId;
    // The command is its AMF0 values written one after another.
    for (const QVariant& v : values) Amf0::writeValue(m.payload, v);
    send(m);
}

void RtmpConnection::awaitReply(int transaction) { m_awaited.insert(transaction); }

void RtmpConnection::sendItem(const PacketQueue::Item& item) {
    const EncodedPacket& packet = *item.packet;
    // The first packet's DTS becomes the time base. Timestamps are milliseconds since it, clamped
    // to 0 for earlier packets and cut to 32 bits; for example a base of 1,000,000 µs and a DTS of
    // 1,040,500 µs give 40.
    if (!m_haveBase) {
        m_haveBase = true;
        m_baseUs = packet.dtsUs;
    }
    const int64_t ms = std::max<int64_t>(0, (packet.dtsUs - m_baseUs) / 1000);
    const auto timestamp = uint32_t(ms & 0xFFFFFFFF);

    // Headers are compared by pointer. A new set sends metadata and then the sequence headers, at
    // the frame's timestamp and before the frame; the same set is not sent again.
    if (item.headers && item.headers != m_sentHeaders) {
        m_sentHeaders = item.headers;
        RtmpMessage meta;
        meta.chunkStream = RtmpMessage::DataChunks;
        meta.type = RtmpMessage::DataAmf0;
        meta.streamId = m_streamId;
        meta.timestamp = timestamp;
        meta.payload = FlvTags::metadata(item.headers->metadata);
        send(meta);
        if (!item.headers->avcConfiguration.isEmpty()) {
            RtmpMessage v;
            v.chunkStream = RtmpMessage::VideoChunks;
            v.type = RtmpMessage::Video;
            v.streamId = m_streamId;
            v.timestamp = timestamp;
            v.payload = FlvTags::videoSequenceHeader(item.headers->avcConfiguration);
            send(v);
        }
        if (!item.headers->audioConfiguration.empty()) {
            RtmpMessage a;
            a.chunkStream = RtmpMessage::AudioChunks;
            a.type = RtmpMessage::Audio;
            a.streamId = m_streamId;
            a.timestamp = timestamp;
            a.payload = FlvTags::audioSequenceHeader(item.headers->audioConfiguration);
            send(a);
        }
    }
    RtmpMessage m;
    m.streamId = m_streamId;
    m.timestamp = timestamp;
    if (packet.kind == EncodedPacket::Kind::Video) {
        m.chunkStream = RtmpMessage::VideoChunks;
        m.type = RtmpMessage::Video;
        m.payload = FlvTags::videoFrame(packet);
    } else {
        m.chunkStream = RtmpMessage::AudioChunks;
        m.type = RtmpMessage::Audio;
        m.payload = FlvTags::audioFrame(packet);
    }
    send(m);
}

// ---------------------------------------------------------------------------
// Messages from the server

void RtmpConnection::handleMessage(const RtmpMessage& message) {
    // Control payloads that are too short are ignored.
    const QByteArray& p = message.payload;
    switch (message.type) {
    case RtmpMessage::Acknowledgement:
        if (p.size() >= kCounterBytes) onAcknowledgement(qFromBigEndian<uint32_t>(p.constData()));
        break;
    case RtmpMessage::WindowAckSize:
        if (p.size() >= kCounterBytes) onWindowAckSize(qFromBigEndian<uint32_t>(p.constData()));
        break;
    case RtmpMessage::UserControl:
        // A ping is answered only while m_out holds less than kOutControlLimit. The pong is the
        // PingResponse event type followed by the ping's echoed timestamp.
        if (p.size() >= kEventTypeBytes + kPingTimestampBytes &&
            qFromBigEndian<uint16_t>(p.constData()) == RtmpMessage::PingRequest && pendingOut() < kOutControlLimit) {
            QByteArray pong(kEventTypeBytes, '\0');
            qToBigEndian<uint16_t>(RtmpMessage::PingResponse, pong.data());
            pong.append(p.mid(kEventTypeBytes, kPingTimestampBytes));
            sendControl(RtmpMessage::UserControl, pong);
        }
        break;
    case RtmpMessage::CommandAmf0: handleCommand(p); break;
    case RtmpMessage::CommandAmf3:
        handleCommand(p.mid(1));  // past the format byte
        break;
    default: break;
    }
}

// A payload that does not parse, or holds no values, is a protocol error, which ends the
// connection at the next pump check.
void RtmpConnection::handleCommand(const QByteArray& payload) {
    QVariantList values;
    if (!Amf0::readAll(payload, values) || values.isEmpty()) {
        protocolError(QString("a command of %1 bytes that is not AMF0 or holds more than %2 values")
                          .arg(payload.size())
                          .arg(Amf0::kMaxItems));
        return;
    }
    const QString name = values.value(kNameField).toString();
    if (name == "_result" || name == "_error") {
        // Kept only when a command waits for it: any other number, however
        // many times it comes, is not ours.
        const std::optional<uint32_t> transaction = wholeNumber(values.value(kTransactionField), kDeleteStream);
        // The transaction is erased on its first reply, so a repeated reply finds nothing and is
        // dropped; numbers above kDeleteStream are refused by wholeNumber.
        if (!transaction || m_awaited.erase(int(*transaction)) == 0) return;
        const QVariantMap status = serverStatus(values.value(kResultField));
        // m_lastStatus changes only when the reply carries a usable status map.
        if (!status.isEmpty()) m_lastStatus = status;
        m_responses[int(*transaction)] = Response{name == "_result", values};
        if (m_responses.size() > m_peakKeptReplies.load()) m_peakKeptReplies = m_responses.size();
    } else if (name == "onStatus") {
        const QVariantMap info = serverStatus(values.value(kResultField));
        if (!info.isEmpty()) {
            // At most kMaxStatusLog infos may wait between stream() rounds, which clear the log;
            // one more is treated as a protocol error.
            if (m_statusLog.size() >= kMaxStatusLog) {
                protocolError(QString("more than %1 status messages at once").arg(kMaxStatusLog));
                return;
            }
            m_lastStatus = info;
            m_statusLog.append(info);
        }
    } else if (name == "close") {
        // A repeated close adds nothing, so the log holds one entry for it at most.
        if (m_serverClosed) return;
        m_serverClosed = true;
        QVariantMap info;
        info.insert("level", kLevelError);
        info.insert("code", kConnectClosed);
        info.insert("description", "the server closed the connection");
        m_statusLog.append(info);
    }
}

// Keeps only level, code and description, only when they are strings, and only after
// ServerText::clean. Anything that is not a map gives an empty map, which callers treat as no
// status.
QVariantMap RtmpConnection::serverStatus(const QVariant& info) {
    QVariantMap status;
    if (info.typeId() != QMetaType::QVariantMap) return status;
    const QVariantMap map = info.toMap();
    for (const char* field : kStatusFields) {
        const QVariant value = map.value(field);
        if (value.typeId() == QMetaType::QString) status.insert(field, ServerText::clean(value.toString()));
    }
    return status;
}

void RtmpConnection::protocolError(const QString& why) {
    // The first error is kept; later ones do not replace it.
    if (m_protocolError.isEmpty()) m_protocolError = why;
}

void RtmpConnection::onAcknowledgement(uint32_t sequence) {
    // The server's 32-bit count of bytes received; a smaller value than before
    // means it started counting again.
    if (sequence < m_lastAck) m_ackBase += m_lastAck;
    m_lastAck = sequence;
    // Clamped to the bytes actually sent, and m_delivered only ever grows.
    const uint64_t delivered = std::min<uint64_t>(m_ackBase + sequence, m_sent.load());
    if (delivered > m_delivered.load()) m_delivered = delivered;
}

void RtmpConnection::onWindowAckSize(uint32_t window) {
    if (window < kMinPeerWindow) {
        protocolError(QString("its acknowledgement window, %1, is below the %2 bytes RTMP peers use")
                          .arg(window)
                          .arg(kMinPeerWindow));
        return;
    }
    // Until this is set, m_peerWindow stays 0 and readAvailable sends no acknowledgements.
    m_peerWindow = window;
}

void RtmpConnection::acknowledge() {
    // The count is the low 32 bits of the bytes received.
    const uint32_t count = uint32_t(m_received & 0xFFFFFFFFu);
    if (m_queuedAcks > 0) {
        // One acknowledgement waits at most: a server that does not read gets the newest count, not a pile.
        qToBigEndian(count, m_out.data() + m_ackCountAt);
        return;
    }
    sendControl(RtmpMessage::Acknowledgement, be32(count));
    // The count is the message's last four bytes, since a 4-byte payload fits in one chunk after
    // the header.
    m_ackCountAt = m_out.size() - kCounterBytes;
    ++m_queuedAcks;
    if (m_queuedAcks > m_peakQueuedAcks.load()) m_peakQueuedAcks = m_queuedAcks;
}
