// The engine against a small RTMP server of the tests' own: authentication
// challenges, pings, silence and stalls.
#include "platform/streaming/StreamingEngine.h"
#include "support/FakeRtmpServer.h"
#include "support/StateRecorder.h"
#include "support/TestMedia.h"
#include "StreamInfoText.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <map>

namespace {

using Auth = FakeRtmpServer::Auth;
using Behaviour = FakeRtmpServer::Behaviour;

using stream_info::infoText;

struct AuthCase;
void PrintTo(const AuthCase& c, std::ostream* os);

struct AuthCase {
    const char* name;
    Auth server;
    int authType;
    const char* password;
    int finalState;   // 3: publishing, 4: disconnected
    int status;       // with state 4
    int connects;     // connect commands the server saw
    const char* infoHas;
};

void PrintTo(const AuthCase& c, std::ostream* os) { *os << c.name; }

class StreamingEngineAuth : public ::testing::TestWithParam<AuthCase> {};

}  // namespace

TEST_P(StreamingEngineAuth, AnswersTheChallengeOnceOrReportsTheScheme) {
    const AuthCase c = GetParam();
    FakeRtmpServer server({c.server, "bob", "s3cret pass", Behaviour::Normal, false, 0, 0, 0});
    StateRecorder states;
    StreamingEngine engine;
    engine.setDelegate(&states);
    const int32_t id = engine.createConnection({server.url("live", "key"), 0, c.authType, "bob", c.password});
    ASSERT_GE(id, 0);
    const auto event = states.waitFor(id, c.finalState);
    ASSERT_EQ(event.state, c.finalState) << infoText(states.waitFor(id, 4, 0).info).toStdString();
    if (c.finalState == 4) {
        EXPECT_EQ(event.status, c.status);
        EXPECT_TRUE(infoText(event.info).contains(c.infoHas)) << infoText(event.info).toStdString();
    } else {
        EXPECT_EQ(server.publishes(), 1);
    }
    EXPECT_EQ(server.connectApps().size(), c.connects) << server.connectApps().join(" | ").toStdString();
    engine.releaseConnection(id);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, StreamingEngineAuth,
    ::testing::Values(
        AuthCase{"AdobeRight", Auth::Adobe, 3, "s3cret pass", 3, 0, 2, ""},
        AuthCase{"AkamaiAdobeRight", Auth::Adobe, 4, "s3cret pass", 3, 0, 2, ""},
        AuthCase{"AdobeWrongPassword", Auth::Adobe, 3, "guess", 4, 2, 2, "authmod=adobe"},
        AuthCase{"LlnwRight", Auth::Llnw, 1, "s3cret pass", 3, 0, 2, ""},
        AuthCase{"LlnwWrongPassword", Auth::Llnw, 1, "guess", 4, 2, 2, "authmod=llnw"},
        // The server wants the other scheme: reported, not answered, so the session can switch.
        AuthCase{"AdobeServerLlnwAccount", Auth::Adobe, 1, "s3cret pass", 4, 2, 1, "authmod=adobe"},
        AuthCase{"LlnwServerAdobeAccount", Auth::Llnw, 3, "s3cret pass", 4, 2, 1, "authmod=llnw"},
        AuthCase{"AdobeServerNoAuthentication", Auth::Adobe, 0, "s3cret pass", 4, 2, 1, "authmod=adobe"},
        AuthCase{"PeriscopeIsNotAnswered", Auth::Adobe, 2, "s3cret pass", 4, 2, 1, "authmod=adobe"},
        AuthCase{"OpenServerWithCredentials", Auth::None, 3, "s3cret pass", 3, 0, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal that carries the challenge names the user: with a long name it
// runs past the length kept for showing, and the challenge must still be read
// from the server's whole text.
TEST(StreamingEngineFakeServer, AChallengeLongerThanAShownStatusIsStillAnswered) {
    const QString user = QString("club-") + QString(240, 'u');
    for (const auto& [auth, type] : {std::pair{Auth::Adobe, 3}, std::pair{Auth::Llnw, 1}}) {
        FakeRtmpServer server({auth, user, "s3cret pass", Behaviour::Normal, false, 0, 0, 0});
        StateRecorder states;
        StreamingEngine engine;
        engine.setDelegate(&states);
        const int32_t id = engine.createConnection({server.url("live", "key"), 0, type, user, "s3cret pass"});
        ASSERT_GE(id, 0);
        const auto event = states.waitFor(id, 3);
        EXPECT_EQ(event.state, 3) << "auth type " << type << ": " << infoText(states.waitFor(id, 4, 0).info).toStdString();
        EXPECT_EQ(server.publishes(), 1);
        engine.releaseConnection(id);
    }
}

TEST(StreamingEngineFakeServer, AnswersThePing) {
    FakeRtmpServer server({Auth::None, {}, {}, Behaviour::Normal, true, 0, 0, 0});
    StateRecorder states;
    StreamingEngine engine;
    engine.setDelegate(&states);
    const int32_t id = engine.createConnection({server.url("live", "key"), 0, 0, {}, {}});
    ASSERT_EQ(states.waitFor(id, 3).state, 3);
    for (int i = 0; i < 3000 && !server.pongReceived(); ++i) QThread::msleep(20);  // 60 s: a stuck test only
    EXPECT_TRUE(server.pongReceived());
    engine.releaseConnection(id);
}

TEST(StreamingEngineFakeServer, UnansweredConnectTimesOutWithStatusOne) {
    FakeRtmpServer server({Auth::None, {}, {}, Behaviour::NeverAnswerConnect, false, 0, 0, 0});
    StateRecorder states;
    StreamingEngine::Options options;
    options.connection.commandTimeout = 0.5;
    StreamingEngine engine(options);
    engine.setDelegate(&states);
    const int32_t id = engine.createConnection({server.url("live", "key"), 0, 0, {}, {}});
    const auto end = states.waitFor(id, 4);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(states.states(id), (std::vector<int>{0, 1, 4}));
    engine.releaseConnection(id);
}

TEST(StreamingEngineFakeServer, ReleaseWhileWaitingForTheServerReturnsPromptlyWithStatusZero) {
    FakeRtmpServer server({Auth::None, {}, {}, Behaviour::NeverAnswerConnect, false, 0, 0, 0});
    StateRecorder states;
    // A command timeout far beyond the test's bound: a release that waited
    // for it could not return within that bound, however fast the machine.
    StreamingEngine::Options options;
    options.connection.commandTimeout = 3600;
    StreamingEngine engine(options);
    engine.setDelegate(&states);
    const int32_t id = engine.createConnection({server.url("live", "key"), 0, 0, {}, {}});
    ASSERT_EQ(states.waitFor(id, 1).state, 1);
    auto released = std::async(std::launch::async, [&] { engine.releaseConnection(id); });
    ASSERT_EQ(released.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the release waited for the server";
    const auto end = states.waitFor(id, 4);
    EXPECT_EQ(end.state, 4);
    EXPECT_EQ(end.status, 0);
}

// The server stops reading: the socket fills, writes stall and the connection ends with status 3.
TEST(StreamingEngineFakeServer, StalledWritesEndTheConnectionWithStatusThree) {
    FakeRtmpServer server({Auth::None, {}, {}, Behaviour::StopReadingAfterPublish, false, 8192, 0, 0});
    StateRecorder states;
    StreamingEngine::Options options;
    options.connection.stallTimeout = 1.0;
    options.connection.sendBufferBytes = 16384;
    options.capacity = 20;
    StreamingEngine engine(options);
    engine.setDelegate(&states);
    VideoEncoderSettings video;
    video.width = 320;
    video.height = 240;
    video.bitRate = 4000000;
    engine.setVideoEncoderSettings(video);
    ASSERT_TRUE(engine.startVideoEncoding());
    const int32_t id = engine.createConnection({server.url("live", "key"), 0, 0, {}, {}});
    ASSERT_EQ(states.waitFor(id, 3).state, 3);
    const int64_t start = TestMedia::nowUs();
    uint64_t dropped = 0;
    for (int i = 0; i < 300 && states.waitFor(id, 4, 0).state != 4; ++i) {
        engine.pushVideo(TestMedia::noiseFrame(320, 240, uint32_t(i), start + i * 33333));
        dropped = std::max(dropped, engine.droppedPackets(id));
        QThread::msleep(20);
    }
    const auto end = states.waitFor(id, 4);
    EXPECT_EQ(end.status, 3);
    EXPECT_TRUE(end.info.value("error").toString().contains("stalled")) << end.info.value("error").toString().toStdString();
    EXPECT_GT(dropped, 0u);  // the full queue dropped video meanwhile
    engine.releaseConnection(id);
}

// Sent bytes are exactly what the server received after the handshake, and
// delivered bytes follow its acknowledgements even when its counter starts
// again from zero.
TEST(StreamingEngineFakeServer, CountsSentBytesAndFollowsAcknowledgementsAcrossACounterRestart) {
    FakeRtmpServer server({Auth::None, {}, {}, Behaviour::Normal, false, 0, 65536, 300000});
    StateRecorder states;
    StreamingEngine engine;
    engine.setDelegate(&states);
    VideoEncoderSettings video;
    video.width = 320;
    video.height = 240;
    video.bitRate = 4000000;
    engine.setVideoEncoderSettings(video);
    ASSERT_TRUE(engine.startVideoEncoding());
    const int32_t id = engine.createConnection({server.url("live", "key"), 0, 0, {}, {}});
    ASSERT_EQ(states.waitFor(id, 3).state, 3);
    const int64_t start = TestMedia::nowUs();
    for (int i = 0; i < 200 && server.receivedBytes() < 800000; ++i) {
        engine.pushVideo(TestMedia::noiseFrame(320, 240, uint32_t(i), start + i * 33333));
        QThread::msleep(15);
    }
    ASSERT_GE(server.receivedBytes(), 800000u);
    for (int i = 0; i < 100 && engine.bytesSent(id) != server.receivedBytes(); ++i) QThread::msleep(20);
    EXPECT_EQ(engine.bytesSent(id), server.receivedBytes());
    EXPECT_LE(engine.bytesDelivered(id), engine.bytesSent(id));
    // At most a window lost at the restart and a window not yet acknowledged,
    // plus the server's read sizes; taking the restarted count at face value
    // would leave it 300 000 behind.
    EXPECT_LT(engine.bytesSent(id) - engine.bytesDelivered(id), 3u * 65536u);
    engine.releaseConnection(id);
}

// A bit-rate change through the engine reaches the encoder: per-second sums
// of the video the server received (by stream time; the frames are fed
// faster than real time with 30 fps time stamps).
TEST(StreamingEngineFakeServer, BitRateUpdateSettlesWithinTwoSeconds) {
    FakeRtmpServer server({Auth::None, {}, {}, Behaviour::Normal, false, 0, 0, 0});
    StateRecorder states;
    StreamingEngine::Options options;
    options.maxPendingFrames = 1000;  // every frame is encoded, however fast they come
    StreamingEngine engine(options);
    engine.setDelegate(&states);
    VideoEncoderSettings video;
    video.width = 640;
    video.height = 360;
    video.bitRate = 2500000;
    engine.setVideoEncoderSettings(video);
    ASSERT_TRUE(engine.startVideoEncoding());
    const int32_t id = engine.createConnection({server.url("live", "key"), 0, 0, {}, {}});
    ASSERT_EQ(states.waitFor(id, 3).state, 3);
    uint32_t seed = 7;
    for (int i = 0; i < 8 * 30; ++i) {
        if (i == 4 * 30) {
            // The change lands at second 4: once everything before it is through.
            for (int wait = 0; wait < 3000 && server.videoMessages().size() < size_t(i); ++wait) QThread::msleep(20);
            engine.updateBitrate(800000);
        }
        engine.pushVideo(TestMedia::grainyFrame(640, 360, i, 1000000 + int64_t(i) * 33333, seed));
        QThread::msleep(2);
    }
    for (int i = 0; i < 3000 && server.videoMessages().size() < 8 * 30 + 1; ++i) QThread::msleep(20);
    std::map<int, double> bitsPerSecond;
    for (const auto& [ms, size] : server.videoMessages()) bitsPerSecond[int(ms / 1000)] += 8.0 * size;
    EXPECT_EQ(engine.droppedPackets(id), 0u);
    for (int second : {2, 3}) EXPECT_NEAR(bitsPerSecond[second], 2500000, 500000) << "second " << second;
    for (int second : {6, 7}) EXPECT_NEAR(bitsPerSecond[second], 800000, 160000) << "second " << second;
    engine.releaseConnection(id);
}
