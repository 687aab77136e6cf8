// One connection against a server that follows its connect answer with
// hostile bytes: what the publisher keeps stays within its bounds, and a peer
// past a bound ends the connection with a protocol error of the server.
#include "platform/streaming/Amf0.h"
#include "platform/streaming/RtmpChunkWriter.h"
#include "platform/streaming/RtmpConnection.h"
#include "support/FakeRtmpServer.h"
#include "support/StateRecorder.h"
#include "StreamInfoText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr uint32_t kHostileChunks = 10;  // the server's own are 2 and 3

QByteArray commands(int count, const std::function<QVariantList(int)>& values) {
    RtmpChunkWriter writer;
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        RtmpMessage m;
        m.chunkStream = kHostileChunks;
        m.type = RtmpMessage::CommandAmf0;
        for (const QVariant& v : values(i)) Amf0::writeValue(m.payload, v);
        writer.write(m, out);
    }
    return out;
}

QVariantList reply(double transaction) { return {"_result", transaction, QVariant(), QVariantMap{{"code", "x"}}}; }

// Replies to nothing this client asked, in every form a number can take.
QByteArray strayReplies() {
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, -1, 2.5,
                          std::numeric_limits<double>::infinity()};
    QByteArray out = commands(20000, [](int i) { return reply(100 + i); });
    for (double t : odd) out += commands(1, [t](int) { return reply(t); });
    return out;
}

QByteArray onStatusOfNulls(int nulls) {
    QByteArray payload;
    Amf0::writeString(payload, "onStatus");
    Amf0::writeNumber(payload, 0);
    payload += QByteArray(nulls, char(0x05));
    RtmpMessage m;
    m.chunkStream = kHostileChunks;
    m.payload = payload;
    QByteArray out;
    RtmpChunkWriter().write(m, out);
    return out;
}

// Messages of 1000 bytes begun on fresh chunk streams (2-byte ids) and never finished.
QByteArray openChunkStreams(int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray(1, '\0') + char(i) + QByteArray::fromHex("000000" "0003e8" "08" "01000000") +
               QByteArray(128, 'x');
    return out;
}

// Messages of the largest size on three chunk streams, each but for its last chunk.
QByteArray halfMessages() {
    constexpr uint32_t kChunk = 65536;
    RtmpChunkWriter writer;
    QByteArray out;
    RtmpMessage size;
    size.chunkStream = kHostileChunks;
    size.type = RtmpMessage::SetChunkSize;
    size.payload = QByteArray(4, '\0');
    qToBigEndian(kChunk, size.payload.data());
    writer.write(size, out);
    writer.setChunkSize(kChunk);
    for (uint32_t csid = kHostileChunks + 1; csid < kHostileChunks + 4; ++csid) {
        RtmpMessage m;
        m.chunkStream = csid;
        m.type = RtmpMessage::Video;
        m.payload = QByteArray(qsizetype(RtmpChunkReader::kMaxMessageSize), 'v');
        QByteArray bytes;
        writer.write(m, bytes);
        bytes.chop(1 + kChunk);
        out += bytes;
    }
    return out;
}

struct HostileCase {
    const char* name;
    std::function<QByteArray()> afterConnect;
    QVariant createdStreamId;
    int finalState;     // 3: publishing, 4: disconnected
    const char* error;  // in the info's "error" with state 4
    const char* kind;   // the info's "errorKind" with state 4
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class RtmpConnectionHostileServer : public ::testing::TestWithParam<HostileCase> {};

using stream_info::infoText;

}  // namespace

TEST_P(RtmpConnectionHostileServer, StaysWithinItsBounds) {
    const HostileCase c = GetParam();
    FakeRtmpServer::Options options;
    options.afterConnect = c.afterConnect ? c.afterConnect() : QByteArray();
    options.createdStreamId = c.createdStreamId;
    FakeRtmpServer server(options);
    StateRecorder states;
    const QString url = server.url("live", "key");
    auto connection = std::make_shared<RtmpConnection>(
        0, *RtmpUrl::parse(url), ConnectionSettings{url, 0, 0, {}, {}}, RtmpConnectionOptions{},
        [&](int32_t id, ConnectionState state, ConnectionStatus status, const QVariantMap& info) {
            states.connectionStateDidChange(id, state, status, info);
        },
        nullptr);
    RtmpConnection::start(connection);

    const auto end = states.waitFor(0, c.finalState, 30.0);
    ASSERT_EQ(end.state, c.finalState) << infoText(states.waitFor(0, 4, 0).info).toStdString();
    if (c.finalState == 4) {
        // Whether the connect answer was handled before the bytes after it decides the phase.
        EXPECT_NE(end.status, int(ConnectionStatus::Closed));
        EXPECT_TRUE(end.info.value("error").toString().contains(c.error)) << infoText(end.info).toStdString();
        EXPECT_EQ(end.info.value("errorKind").toString(), c.kind) << infoText(end.info).toStdString();
    }
    EXPECT_LE(connection->peakKeptReplies(), 3u);  // connect, createStream, publish
    EXPECT_LE(connection->peakBufferedBytes(), RtmpChunkReader::kMaxBufferedBytes);
    connection->release(5.0);
}

INSTANTIATE_TEST_SUITE_P(
    Caps, RtmpConnectionHostileServer,
    ::testing::Values(
        HostileCase{"StrayRepliesAreNotKept", strayReplies, 1.0, 3, "", ""},
        HostileCase{"StreamIdNaN", nullptr, std::numeric_limits<double>::quiet_NaN(), 4,
                    "the server did not create a stream", ""},
        HostileCase{"StreamIdHuge", nullptr, 1e300, 4, "the server did not create a stream", ""},
        HostileCase{"StreamIdNegative", nullptr, -1.0, 4, "the server did not create a stream", ""},
        HostileCase{"TooManyAmf0Values", [] { return onStatusOfNulls(1 << 20); }, 1.0, 4,
                    "the server broke the RTMP protocol: a command of", "protocol"},
        HostileCase{"TooManyChunkStreams", [] { return openChunkStreams(100); }, 1.0, 4, "chunk streams", "protocol"},
        HostileCase{"TooManyHalfReceivedBytes", halfMessages, 1.0, 4, "half-received", "protocol"},
        HostileCase{"TooManyStatusMessages",
                    [] {
                        return commands(300, [](int) {
                            return QVariantList{"onStatus", 0.0, QVariant(), QVariantMap{{"code", "x"}}};
                        });
                    },
                    1.0, 4, "status messages", "protocol"},
        HostileCase{"MalformedChunk", [] { return QByteArray::fromHex("54000015000003086162"); }, 1.0, 4,
                    "the server broke the RTMP protocol: a chunk refers to chunk stream 20", "protocol"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Ping requests on the server's hostile chunk stream, `bytes` of them in all.
QByteArray pingFlood(qsizetype bytes) {
    RtmpChunkWriter writer;
    QByteArray out;
    for (uint32_t i = 0; out.size() < bytes; ++i) {
        RtmpMessage m;
        m.chunkStream = kHostileChunks;
        m.type = RtmpMessage::UserControl;
        m.payload = QByteArray(6, '\0');
        qToBigEndian<uint16_t>(RtmpMessage::PingRequest, m.payload.data());
        qToBigEndian<uint32_t>(i, m.payload.data() + 2);
        writer.write(m, out);
    }
    return out;
}

struct WindowCase {
    const char* name;
    uint32_t window;  // the server's WindowAckSize
    std::function<QByteArray()> afterConnect;
    int finalState;     // 3: publishing, 4: disconnected
    const char* error;  // in the info's "error" with state 4
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class RtmpConnectionAcknowledgementWindow : public ::testing::TestWithParam<WindowCase> {};

}  // namespace

// Small socket buffers on both sides, so that what the server does not read
// stays with the publisher where it can be counted.
TEST_P(RtmpConnectionAcknowledgementWindow, RefusesTinyWindowsAndQueuesOneAcknowledgement) {
    const WindowCase c = GetParam();
    FakeRtmpServer::Options options;
    options.windowAckSize = c.window;
    options.receiveBuffer = 4096;
    options.afterConnect = c.afterConnect ? c.afterConnect() : QByteArray();
    FakeRtmpServer server(options);
    StateRecorder states;
    const QString url = server.url("live", "key");
    RtmpConnectionOptions connectionOptions;
    connectionOptions.sendBufferBytes = 4096;
    auto connection = std::make_shared<RtmpConnection>(
        0, *RtmpUrl::parse(url), ConnectionSettings{url, 0, 0, {}, {}}, connectionOptions,
        [&](int32_t id, ConnectionState state, ConnectionStatus status, const QVariantMap& info) {
            states.connectionStateDidChange(id, state, status, info);
        },
        nullptr);
    RtmpConnection::start(connection);

    const auto end = states.waitFor(0, c.finalState, 30.0);
    ASSERT_EQ(end.state, c.finalState) << infoText(states.waitFor(0, 4, 0).info).toStdString();
    if (c.finalState == 4) {
        EXPECT_EQ(end.status, int(ConnectionStatus::ConnectionFailed));
        EXPECT_TRUE(end.info.value("error").toString().contains(c.error)) << infoText(end.info).toStdString();
        EXPECT_EQ(end.info.value("errorKind").toString(), "protocol");
    }
    EXPECT_LE(connection->peakQueuedAcknowledgements(), 1u);
    connection->release(5.0);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, RtmpConnectionAcknowledgementWindow,
    ::testing::Values(
        WindowCase{"OneByte", 1, nullptr, 4,
                   "the server broke the RTMP protocol: its acknowledgement window, 1, is below the 2500 bytes"},
        WindowCase{"Zero", 0, nullptr, 4, "acknowledgement window, 0, is below"},
        WindowCase{"JustBelowTheFloor", 2499, nullptr, 4, "acknowledgement window, 2499, is below"},
        // The server sends 4 MB and reads nothing meanwhile: the pongs stop at
        // their limit, and the acknowledgements must not pile up behind them.
        WindowCase{"TheFloorWhileTheServerDoesNotRead", 2500, [] { return pingFlood(4 << 20); }, 3, ""},
        WindowCase{"ALargeWindow", 2500000, nullptr, 3, ""}),
    [](const auto& info) { return std::string(info.param.name); });
