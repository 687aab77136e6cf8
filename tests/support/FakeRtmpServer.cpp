/*
 * Runs a loopback RTMP server on its own thread that serves one client at a time. It does the
 * handshake and reads chunked messages, recording connect apps, video timestamps and sizes, media
 * bytes and pongs. It answers connect, createStream and publish as Options says: a connect can be
 * checked against an Adobe or Llnw style challenge, refused with a raw description, or left
 * unanswered. Every blocking wait also polls an eventfd, which the destructor signals to stop the
 * accept loop and any client in service before joining the thread.
 */
#include "support/FakeRtmpServer.h"

#include "platform/streaming/Amf0.h"
#include "platform/streaming/RtmpChunkReader.h"
#include "platform/streaming/RtmpChunkWriter.h"
#include "platform/streaming/RtmpHandshake.h"

#include <QCryptographicHash>
#include <QHash>
#include <QtEndian>
#include <functional>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Fixed values the server hands out in its challenge replies and uses again when checking a
// client's response.
constexpr const char* kSalt = "c2FsdHNhbHQ=";
constexpr const char* kChallenge = "Y2hhbGxlbmdl";
constexpr const char* kOpaque = "b3BhcXVl";
constexpr const char* kNonce = "bm9uY2Vub25jZQ==";

QByteArray md5(const QByteArray& d) { return QCryptographicHash::hash(d, QCryptographicHash::Md5); }

// Splits the part after the first '?' into key and value pairs. Parts without '=' or with an empty
// key are dropped, and a repeated key keeps its last value: "live?authmod=adobe&user=a" gives
// authmod=adobe and user=a.
QHash<QString, QString> queryOf(const QString& app) {
    QHash<QString, QString> items;
    const int q = app.indexOf('?');
    if (q < 0) return items;
    for (const QString& part : app.mid(q + 1).split('&', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf('=');
        if (eq > 0) items.insert(part.left(eq), part.mid(eq + 1));
    }
    return items;
}

// Blocking I/O with a stop fd: false when the peer left or the server stops.
struct Peer {
    int fd;
    int stopFd;
    RtmpChunkReader reader;
    RtmpChunkWriter writer;
    std::atomic<uint64_t>* received = nullptr;
    std::function<void()> afterRead;

    // True only when poll reports an event on the socket and the stop fd is not readable; a
    // timeout (10 s by default), a poll error or a stop all give false. A hangup counts as an
    // event, and the following recv or send then fails.
    bool wait(short events, int timeoutMs = 10000) {
        pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
        const int n = ::poll(fds, 2, timeoutMs);
        return n > 0 && !(fds[1].revents & POLLIN) && fds[0].revents;
    }
    // Each recv asks for at most the bytes still missing, so no byte of the next handshake step is
    // consumed.
    bool readExactly(QByteArray& out, int size) {
        out.clear();
        while (out.size() < size) {
            if (!wait(POLLIN)) return false;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, std::min<qsizetype>(sizeof buffer, size - out.size()), 0);
            if (n <= 0) return false;
            out.append(buffer, n);
        }
        return true;
    }
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; partial sends resume from the bytes
    // already sent.
    bool writeAll(const QByteArray& data) {
        qsizetype done = 0;
        while (done < data.size()) {
            if (!wait(POLLOUT)) return false;
            const ssize_t n = ::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += n;
        }
        return true;
    }
    // Feeds raw bytes to the chunk reader until it holds a whole message. Bytes are counted and
    // afterRead runs after every read, so acknowledgements follow the byte count, not message
    // boundaries. Bytes the reader refuses end the connection.
    bool next(RtmpMessage& message) {
        while (!reader.hasMessage()) {
            if (!wait(POLLIN)) return false;
            char buffer[16384];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0 || !reader.feed(buffer, n)) return false;
            if (received) *received += uint64_t(n);
            if (afterRead) afterRead();
        }
        message = reader.takeMessage();
        return true;
    }
    // The chunk writer may split one message into several chunks; all of its bytes are sent before
    // returning.
    bool send(uint32_t csid, uint8_t type, uint32_t streamId, const QByteArray& payload) {
        RtmpMessage m;
        m.chunkStream = csid;
        m.type = type;
        m.streamId = streamId;
        m.payload = payload;
        QByteArray out;
        writer.write(m, out);
        return writeAll(out);
    }
    // Commands travel on chunk stream 3 as AMF0 values in the given order.
    bool command(const QVariantList& values, uint32_t streamId = 0) {
        QByteArray payload;
        for (const QVariant& v : values) Amf0::writeValue(payload, v);
        return send(3, RtmpMessage::CommandAmf0, streamId, payload);
    }
    // The usual four-value answer: name, transaction, a null, then an object with level, code and
    // description.
    bool status(const QString& name, double transaction, const QString& level, const QString& code,
                const QString& description, uint32_t streamId = 0) {
        QVariantMap info{{"level", level}, {"code", code}, {"description", description}};
        return command({name, transaction, QVariant(), info}, streamId);
    }
};

// Most significant byte first: 0x01020304 gives 01 02 03 04.
QByteArray be32(uint32_t v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// An _error answer whose description is `description`'s bytes as they are,
// where Amf0::writeString would have to make them UTF-8 first.
QByteArray refusalWithRawDescription(double transaction, const QByteArray& description) {
    // Built by hand so the description's bytes go out unchanged.
    QByteArray p;
    Amf0::writeString(p, "_error");
    Amf0::writeNumber(p, transaction);
    Amf0::writeNull(p);
    p += char(0x03);  // an object
    // AMF0 object keys carry a 16-bit length and no type marker; the high byte is written as 0,
    // which only fits names shorter than 256 bytes.
    const auto key = [&](const char* name) {
        p += char(0x00);
        p += char(qstrlen(name));
        p += name;
    };
    key("level");
    Amf0::writeString(p, "error");
    key("code");
    Amf0::writeString(p, "NetConnection.Connect.Rejected");
    key("description");
    // Over 65535 bytes the long-string marker and a 32-bit length are used; otherwise a 16-bit
    // big-endian length, so 300 bytes gives 01 2C.
    if (description.size() > 0xFFFF) {
        p += char(0x0C);  // a long string
        p += be32(uint32_t(description.size()));
    } else {
        p += char(0x02);
        p += char(description.size() >> 8);
        p += char(description.size() & 0xFF);
    }
    p += description;
    // An empty key followed by the object-end marker.
    p += QByteArray::fromHex("000009");  // the object's end
    return p;
}

}  // namespace

QString FakeRtmpServer::adobeExpectedResponse(const QString& user, const QString& password, const QString& salt,
                                              const QString& opaqueOrChallenge, const QString& clientChallenge) {
    // Adobe style: the Base64 MD5 of user, salt and password, then the Base64 MD5 of that with the
    // opaque (or challenge) and the client's challenge appended.
    const QByteArray first = md5((user + salt + password).toUtf8()).toBase64();
    return QString::fromLatin1(md5(first + (opaqueOrChallenge + clientChallenge).toUtf8()).toBase64());
}

// Binds to loopback with port 0, so the system picks a free port, which getsockname reads back.
// The receive buffer is set on the listening socket before listen, for accepted connections to
// take on.
FakeRtmpServer::FakeRtmpServer(Options options) : m_options(std::move(options)) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (m_options.receiveBuffer > 0)
        ::setsockopt(m_listenFd, SOL_SOCKET, SO_RCVBUF, &m_options.receiveBuffer, sizeof m_options.receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listenFd, 8);
    socklen_t len = sizeof a;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    // Started last, since serve uses the listening socket and the stop fd.
    m_thread = std::thread([this] { serve(); });
}

// The eventfd write wakes every poll watching it: serve's, a Peer's, and the wait after publish.
// So join returns even mid-client, and the fds close only after it.
FakeRtmpServer::~FakeRtmpServer() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_stopFd, &one, sizeof one);
    m_thread.join();
    ::close(m_listenFd);
    ::close(m_stopFd);
}

QString FakeRtmpServer::url(const QString& app, const QString& stream) const {
    return QString("rtmp://127.0.0.1:%1/%2/%3").arg(m_port).arg(app, stream);
}

QStringList FakeRtmpServer::connectApps() const {
    // The serving thread appends under the same mutex, so a copy is returned.
    std::lock_guard lock(m_mutex);
    return m_apps;
}

std::vector<std::pair<uint32_t, int>> FakeRtmpServer::videoMessages() const {
    std::lock_guard lock(m_mutex);
    return m_video;
}

// Clients are served one after another on this thread; a second connection waits in the backlog of
// 8 until the first ends. EINTR is retried, and any other poll error ends serving.
void FakeRtmpServer::serve() {
    while (true) {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) return;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            serveClient(fd);
            ::close(fd);
        }
    }
}

void FakeRtmpServer::serveClient(int fd) {
    // Counts restart for each client. The handshake reads C0 and C1, answers through
    // RtmpHandshake::serverReply and reads C2; any failure drops the client. The byte counter is
    // attached afterwards, so handshake bytes are not counted.
    Peer peer{fd, m_stopFd, {}, {}, nullptr, {}};
    m_received = 0;
    QByteArray c0c1, c2, reply;
    if (!peer.readExactly(c0c1, 1 + RtmpHandshake::kPacketSize) || !RtmpHandshake::serverReply(c0c1, reply) ||
        !peer.writeAll(reply) || !peer.readExactly(c2, RtmpHandshake::kPacketSize))
        return;
    peer.received = &m_received;
    uint64_t lastAck = 0;
    uint64_t restartedAt = 0;
    // Sends an Acknowledgement whenever at least ackWindow bytes have arrived since the last one;
    // 0 turns them off. From the first ack at or past restartAckCountAt, counts are reported from
    // that point: with ackWindow 250,000, an ack at 1,000,000 reports 0 and the next, at
    // 1,250,000, reports 250,000.
    peer.afterRead = [&] {
        const uint64_t got = m_received.load();
        if (m_options.ackWindow == 0 || got - lastAck < m_options.ackWindow) return;
        if (m_options.restartAckCountAt > 0 && restartedAt == 0 && got >= m_options.restartAckCountAt) restartedAt = got;
        lastAck = got;
        peer.send(2, RtmpMessage::Acknowledgement, 0, be32(uint32_t(got - restartedAt)));
    };

    RtmpMessage m;
    while (peer.next(m)) {
        // User control event 7 answers a ping; the payload must hold the 2-byte event type and a
        // 4-byte timestamp.
        if (m.type == RtmpMessage::UserControl && m.payload.size() >= 6 &&
            qFromBigEndian<uint16_t>(m.payload.constData()) == 7)
            m_pong = true;
        // Counts payload bytes of both audio and video messages.
        if (m.type == RtmpMessage::Audio || m.type == RtmpMessage::Video) m_mediaBytes += uint64_t(m.payload.size());
        if (m.type == RtmpMessage::Video) {
            std::lock_guard lock(m_mutex);
            m_video.emplace_back(m.timestamp, int(m.payload.size()));
        }
        if (m.type != RtmpMessage::CommandAmf0) continue;
        QVariantList values;
        // A command that does not parse as AMF0 ends the connection.
        if (!Amf0::readAll(m.payload, values)) return;
        const QString name = values.value(0).toString();
        const double transaction = values.value(1).toDouble();

        if (name == "connect") {
            // The app is recorded before any answer, so it is seen under NeverAnswerConnect too.
            const QString app = values.value(2).toMap().value("app").toString();
            {
                std::lock_guard lock(m_mutex);
                m_apps << app;
            }
            if (m_options.behaviour == Behaviour::NeverAnswerConnect) continue;
            const QHash<QString, QString> q = queryOf(app);
            // An empty result means accepted. Adobe and Llnw each refuse first with a need-auth
            // text naming the method, then without a response hand out their challenge values, and
            // otherwise compare user and response. Adobe uses the client's opaque, falling back to
            // the challenge.
            const QString description = [&]() -> QString {
                if (m_options.auth == Auth::Adobe) {
                    if (q.value("authmod") != "adobe")
                        return "[ AccessManager.Reject ] : [ code=403 need auth; authmod=adobe ] : ";
                    if (!q.contains("response"))
                        return QString("[ AccessManager.Reject ] : [ authmod=adobe ] : ?reason=needauth&user=%1&salt=%2"
                                       "&challenge=%3&opaque=%4")
                            .arg(q.value("user"), kSalt, kChallenge, kOpaque);
                    const QString expected = adobeExpectedResponse(m_options.user, m_options.password, kSalt,
                                                                   q.value("opaque", kChallenge), q.value("challenge"));
                    if (q.value("user") != m_options.user || q.value("response") != expected)
                        return "[ AccessManager.Reject ] : [ authmod=adobe ] : ?reason=authfailed";
                } else if (m_options.auth == Auth::Llnw) {
                    if (q.value("authmod") != "llnw")
                        return "[ AccessManager.Reject ] : [ code=403 need auth; authmod=llnw ] : ";
                    if (!q.contains("response"))
                        return QString("[ AccessManager.Reject ] : [ authmod=llnw ] : ?reason=needauth&user=%1&nonce=%2")
                            .arg(q.value("user"), kNonce);
                    // The Llnw check follows HTTP digest with realm "live", uri "/app/_definst_"
                    // and qop auth, using the client's nc and cnonce.
                    const QString plainApp = app.left(app.indexOf('?'));
                    const QByteArray ha1 = md5((m_options.user + ":live:" + m_options.password).toUtf8()).toHex();
                    const QByteArray ha2 = md5(("publish:/" + plainApp + "/_definst_").toUtf8()).toHex();
                    const QByteArray expected =
                        md5(ha1 + ':' + QByteArray(kNonce) + ':' + q.value("nc").toUtf8() + ':' +
                            q.value("cnonce").toUtf8() + ":auth:" + ha2)
                            .toHex();
                    if (q.value("user") != m_options.user || q.value("response").toUtf8() != expected)
                        return "[ AccessManager.Reject ] : [ authmod=llnw ] : ?reason=authfailed";
                }
                return QString();
            }();
            if (!description.isEmpty()) {
                peer.status("_error", transaction, "error", "NetConnection.Connect.Rejected", description);
                return;  // servers hang up after a refusal
            }
            // Sent through refusalWithRawDescription so the bytes reach the client unchanged; the
            // connection then ends.
            if (!m_options.connectRefusal.isEmpty()) {
                peer.send(3, RtmpMessage::CommandAmf0, 0,
                          refusalWithRawDescription(transaction, m_options.connectRefusal));
                return;
            }
            // On success the window acknowledgement size goes first, then the _result;
            // afterConnect bytes follow raw.
            peer.send(2, RtmpMessage::WindowAckSize, 0, be32(m_options.windowAckSize));
            peer.status("_result", transaction, "status", "NetConnection.Connect.Success", "Connection succeeded.");
            if (!m_options.afterConnect.isEmpty() && !peer.writeAll(m_options.afterConnect)) return;
        } else if (name == "createStream") {
            // The configured stream id is the fourth value of the answer.
            peer.command({"_result", transaction, QVariant(), m_options.createdStreamId});
        } else if (name == "publish") {
            ++m_publishes;
            // Publish start is sent on message stream 1 with transaction 0.
            peer.status("onStatus", 0, "status", "NetStream.Publish.Start", "Start publishing", 1);
            if (m_options.pingAfterPublish) {
                // A ping request: user control event 6 followed by the 4-byte timestamp 123456.
                QByteArray ping(2, '\0');
                qToBigEndian<uint16_t>(6, ping.data());
                ping.append(be32(123456));
                peer.send(2, RtmpMessage::UserControl, 0, ping);
            }
            if (m_options.behaviour == Behaviour::StopReadingAfterPublish) {
                // Reading stops but the connection stays open until the server stops, so the
                // client's sends fill the socket buffers.
                pollfd stop{m_stopFd, POLLIN, 0};
                ::poll(&stop, 1, -1);
                return;
            }
        }
    }
}
