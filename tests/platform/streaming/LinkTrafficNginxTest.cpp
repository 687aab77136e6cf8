// The link counters on a real slow link: the engine, with the program's options
// (a 256 kB acknowledgement window), publishes through a throttling proxy to
// nginx-rtmp on 127.0.0.1, over RTMP and over RTMPS. The proxy's own count of
// bytes passed on is the truth the counters are held to.
#include "platform/streaming/RtmpHandshake.h"
#include "platform/streaming/StreamingEngine.h"
#include "support/NginxRtmpServer.h"
#include "support/StateRecorder.h"
#include "support/TestMedia.h"
#include "support/ThrottlingProxy.h"

#include <gtest/gtest.h>
#include <QThread>

namespace {

constexpr int kSlowLinkWidth = 320;
constexpr int kSlowLinkHeight = 240;
constexpr double kLink = 32'000;  // bytes per second: 256 kbit/s
// A backlog this size is well under one acknowledgement window.
constexpr uint64_t kBacklog = 150'000;
// What the proxy takes in and holds before passing it on: its socket's receive
// buffer (the kernel doubles the 32 kB asked for) and one read.
constexpr uint64_t kProxyHolds = 2 * 32 * 1024 + 16 * 1024;
// A packet moving from our queue to the socket while the counters are read may
// be counted twice: at most a key frame.
constexpr uint64_t kOneKeyFrame = 64 * 1024;

struct LinkCase {
    const char* name;
    bool tls;
};

class LinkTrafficNginx : public ::testing::TestWithParam<LinkCase> {
protected:
    // The client's bytes the proxy passed on, past the RTMP handshake.
    uint64_t forwarded() const {
        constexpr uint64_t handshake = 1 + 2 * RtmpHandshake::kPacketSize;
        const uint64_t f = proxy->bytesForwarded();
        // Over TLS the proxy also counts the TLS handshake and record overhead; the
        // bounds below allow for it.
        return f > handshake ? f - handshake : 0;
    }

    NginxRtmpServer nginx{NginxRtmpServer::Options{GetParam().tls, {}, {}}};
    std::unique_ptr<ThrottlingProxy> proxy;
};

}  // namespace

TEST_P(LinkTrafficNginx, ABacklogUnderOneAcknowledgementWindowIsSeenWhereItWaitsAndDrains) {
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    proxy = std::make_unique<ThrottlingProxy>(GetParam().tls ? nginx.tlsPort() : nginx.rtmpPort(), kLink);
    ASSERT_TRUE(proxy->isListening());
    StreamingEngine::Options options;  // the program's, but for the throwaway CA
    options.connection.caFile = nginx.caFile();
    const uint64_t window = options.connection.ackWindow;
    StreamingEngine engine(options);
    StateRecorder states;
    engine.setDelegate(&states);
    VideoEncoderSettings video;
    video.width = kSlowLinkWidth;
    video.height = kSlowLinkHeight;
    video.bitRate = 2'000'000;
    engine.setVideoEncoderSettings(video);
    ASSERT_TRUE(engine.startVideoEncoding());
    const QString url = QString("%1://%2:%3/live/backlog")
                            .arg(GetParam().tls ? "rtmps" : "rtmp", GetParam().tls ? "localhost" : "127.0.0.1")
                            .arg(proxy->port());
    const int32_t id = engine.createConnection({url, 0, 0, {}, {}});
    ASSERT_EQ(states.waitFor(id, 3).state, 3) << nginx.errorLog().toStdString();

    // Noise at 2 Mbit/s into 256 kbit/s, until the link holds back the backlog wanted.
    const int64_t start = TestMedia::nowUs();
    LinkTraffic traffic;
    uint64_t passedBefore = 0;
    uint64_t passedAfter = 0;
    for (int i = 0; i < 300; ++i) {
        engine.pushVideo(TestMedia::noiseFrame(kSlowLinkWidth, kSlowLinkHeight, uint32_t(i), start + i * 33333));
        QThread::msleep(33);
        passedBefore = forwarded();
        traffic = engine.linkTraffic(id);
        passedAfter = forwarded();
        if (traffic.sent > passedAfter + kBacklog) break;
    }
    ASSERT_GT(traffic.sent, passedAfter + kBacklog);
    // The server's acknowledgements leave less than a window outstanding: a
    // backlog they cannot show.
    EXPECT_LT(engine.bytesSent(id) - engine.bytesDelivered(id), window);
    // The counters see what has not passed the link, less what the proxy holds.
    EXPECT_GE(traffic.backlog() + kProxyHolds, traffic.sent - passedAfter);
    EXPECT_LE(traffic.backlog(), traffic.sent - std::min(traffic.sent, passedBefore) + kOneKeyFrame);
    EXPECT_LE(traffic.delivered, passedAfter + kProxyHolds);

    // Nothing more fed: the backlog drains through the link to nothing, and
    // what was delivered did pass the proxy.
    for (int i = 0; i < 600 && engine.linkTraffic(id).backlog() > 0; ++i) QThread::msleep(50);
    traffic = engine.linkTraffic(id);
    EXPECT_EQ(traffic.backlog(), 0u);
    EXPECT_EQ(traffic.delivered, traffic.sent);
    EXPECT_LE(traffic.delivered, forwarded() + kProxyHolds);
    EXPECT_EQ(engine.droppedPackets(id), 0u);
    engine.stopVideoEncoding();
    engine.releaseConnection(id);
}

INSTANTIATE_TEST_SUITE_P(Schemes, LinkTrafficNginx, ::testing::Values(LinkCase{"Rtmp", false}, LinkCase{"Rtmps", true}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });
