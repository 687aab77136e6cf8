// The engine against a real nginx-rtmp server on 127.0.0.1.
#include "platform/streaming/StreamingEngine.h"
#include "platform/streaming/TcpTransport.h"
#include "platform/streaming/TlsTransport.h"
#include "support/NginxRtmpServer.h"
#include "support/StateRecorder.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QJsonArray>
#include <QThread>
#include <gtest/gtest.h>
#include <httplib.h>
#include <atomic>
#include <thread>
#include "support/ServedInBackground.h"

namespace {

constexpr int kStreamWidth = 640;
constexpr int kStreamHeight = 360;
constexpr double kFps = 30.0;

// Tests that read every frame back from a recording: a loaded test machine may
// hold the encoder up for a moment, and these tests are about the path, not
// about dropping frames when the encoder falls behind.
StreamingEngine::Options keepEveryFrame() {
    // Frames are only dropped once 60 are pending, which is two seconds of pictures at kFps; the
    // tests below count every decoded frame, so a short hold-up of the encoder must not drop any.
    StreamingEngine::Options options;
    options.maxPendingFrames = 60;
    return options;
}

// Sets both encoders but starts neither, so each caller still calls startVideoEncoding; the size
// and rate are the same constants that expectRecording and playRealTime use.
void configure(StreamingEngine& engine, int bitRate = 1500000) {
    VideoEncoderSettings video;
    video.width = kStreamWidth;
    video.height = kStreamHeight;
    video.frameRate = kFps;
    video.maxKeyFrameInterval = 60;
    video.bitRate = bitRate;
    engine.setVideoEncoderSettings(video);
    AudioEncoderSettings audio;
    audio.channels = 2;
    audio.sampleRate = 48000;
    audio.bitRate = 128000;
    engine.setAudioEncoderSettings(audio);
    engine.setInterleaving(true);
}

// Checks a recording: H.264 at the set size and AAC, about `frames` pictures
// whose indices follow each other without a gap.
void expectRecording(const QString& path, int frames) {
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    // The probe's "streams" array gives one object per stream; each codec name is gathered, and
    // only the video stream's size is checked against the set size.
    const QJsonArray streams = TestMedia::probeStreams(path).value("streams").toArray();
    QStringList codecs;
    for (const auto& s : streams) {
        const QJsonObject o = s.toObject();
        codecs << o.value("codec_name").toString();
        if (o.value("codec_type").toString() == "video") {
            EXPECT_EQ(o.value("width").toInt(), kStreamWidth);
            EXPECT_EQ(o.value("height").toInt(), kStreamHeight);
        }
    }
    EXPECT_TRUE(codecs.contains("h264")) << codecs.join(',').toStdString();
    EXPECT_TRUE(codecs.contains("aac")) << codecs.join(',').toStdString();

    const std::vector<int> indices = TestMedia::decodeIndices(path, kStreamWidth, kStreamHeight);
    ASSERT_FALSE(indices.empty());
    // The tolerance grows with the length: for 300 frames it is 300 × 0.05 + 3 = 18, so 282 to 318
    // decoded pictures pass.
    EXPECT_NEAR(double(indices.size()), double(frames), frames * 0.05 + 3);
    QStringList breaks;
    // Starts at 1 and compares each index with the one before; every jump is listed as "a→b", so
    // one failure shows all gaps at once.
    for (size_t i = 1; i < indices.size(); ++i)
        if (indices[i] != indices[i - 1] + 1) breaks << QString("%1→%2").arg(indices[i - 1]).arg(indices[i]);
    EXPECT_TRUE(breaks.isEmpty()) << breaks.join(' ').toStdString();
    EXPECT_LE(indices.front(), 5);  // begins at the start, with the first key frame
}

}  // namespace

// Waits until the connection has sent everything it holds.
void waitUntilDrained(StreamingEngine& engine, int32_t id) {
    // Polls every 50 ms and counts it as drained once four polls in a row read the same bytesSent,
    // about 200 ms without change; after 100 polls, about five seconds, it gives up without a
    // word, so the callers' checks report the failure.
    uint64_t last = 0;
    for (int stable = 0, i = 0; stable < 4 && i < 100; ++i) {
        QThread::msleep(50);
        const uint64_t now = engine.bytesSent(id);
        // Any change restarts the count; a count that never moves also ends the loop, after the
        // first four polls.
        stable = now == last ? stable + 1 : 0;
        last = now;
    }
}

// Ten seconds of the indexed picture and a tone to two streams at once: both
// recordings hold every frame in order, and the acknowledged byte counts
// follow what nginx received. Ten seconds of this picture are what it takes
// for each connection to fill an acknowledgement window.
TEST(StreamingEngineNginx, PublishesTenSecondsToTwoConnections) {
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    StateRecorder states;
    StreamingEngine::Options options = keepEveryFrame();
    StreamingEngine engine(options);
    engine.setDelegate(&states);
    configure(engine);
    ASSERT_TRUE(engine.startVideoEncoding());
    // Both connections take their media from the one engine and its encoders, so they must get
    // distinct ids and each must reach state 3 before the media starts.
    const int32_t one = engine.createConnection({nginx.rtmpUrl("live", "one"), 0, 0, {}, {}});
    const int32_t two = engine.createConnection({nginx.rtmpUrl("live", "two"), 0, 0, {}, {}});
    ASSERT_GE(one, 0);
    ASSERT_GE(two, 0);
    ASSERT_NE(one, two);
    // On failure nginx's error log is printed, which usually says why it refused the publish.
    ASSERT_EQ(states.waitFor(one, 3).state, 3) << nginx.errorLog().toStdString();
    ASSERT_EQ(states.waitFor(two, 3).state, 3) << nginx.errorLog().toStdString();

    // playRealTime returns how many frames it fed, and that count is what each recording is
    // checked against.
    const int frames = TestMedia::playRealTime(
        kStreamWidth, kStreamHeight, kFps, 10.0, [&](const VideoFramePtr& f) { engine.pushVideo(f); },
        [&](const AudioBufferPtr& a) { engine.pushAudio(a); });
    // Both connections are drained first, because nginx's byte count and the acknowledgements lag
    // behind what the engine has queued.
    waitUntilDrained(engine, one);
    waitUntilDrained(engine, two);

    const uint64_t window = options.connection.ackWindow;
    const std::optional<uint64_t> received = nginx.bytesIn();
    ASSERT_TRUE(received.has_value());
    // nginx reports one input count for the whole server, so it is compared with the sum over both
    // connections.
    const uint64_t sent = engine.bytesSent(one) + engine.bytesSent(two);
    const uint64_t delivered = engine.bytesDelivered(one) + engine.bytesDelivered(two);
    EXPECT_EQ(*received, sent);
    EXPECT_LE(delivered, *received);
    // Each connection may have at most a window not yet acknowledged, so the two together leave
    // less than two windows between received and delivered.
    EXPECT_LT(*received - delivered, 2 * window);
    for (int32_t id : {one, two}) {
        // Ten seconds of this picture are enough for each connection to have a whole window
        // acknowledged; a stream too short for that would fail here.
        EXPECT_GE(engine.bytesDelivered(id), window) << "the server acknowledged a window";
        EXPECT_LT(engine.bytesSent(id) - engine.bytesDelivered(id), window);
        EXPECT_EQ(engine.droppedPackets(id), 0u);
    }

    // Encoding stops before the connections are released; each connection must then end with
    // status 0 after passing through all five states in order.
    engine.stopAudioEncoding();
    engine.stopVideoEncoding();
    engine.releaseConnection(one);
    engine.releaseConnection(two);
    for (int32_t id : {one, two}) {
        EXPECT_EQ(states.waitFor(id, 4).status, 0);
        EXPECT_EQ(states.states(id), (std::vector<int>{0, 1, 2, 3, 4}));
    }
    // The recordings are checked only after nginx has stopped.
    nginx.stop();
    expectRecording(nginx.recordingPath("one"), frames);
    expectRecording(nginx.recordingPath("two"), frames);
}

// freePort gives a port with no listener, so the connection goes from state 0 straight to 4 with
// status 1 and a non-empty error text.
TEST(StreamingEngineNginx, NoListenerFailsWithStatusOne) {
    StateRecorder states;
    StreamingEngine engine;
    engine.setDelegate(&states);
    const int port = NginxRtmpServer::freePort();
    const int32_t id = engine.createConnection({QString("rtmp://127.0.0.1:%1/live/nothing").arg(port), 0, 0, {}, {}});
    ASSERT_GE(id, 0);
    const auto end = states.waitFor(id, 4);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(states.states(id), (std::vector<int>{0, 4}));
    EXPECT_FALSE(end.info.value("error").toString().isEmpty());
}

TEST(StreamingEngineNginx, ServerKilledMidStreamEndsWithStatusThree) {
    NginxRtmpServer nginx;
    ASSERT_TRUE(nginx.start());
    StateRecorder states;
    StreamingEngine engine;
    engine.setDelegate(&states);
    configure(engine);
    ASSERT_TRUE(engine.startVideoEncoding());
    const int32_t id = engine.createConnection({nginx.rtmpUrl("live", "killed"), 0, 0, {}, {}});
    ASSERT_EQ(states.waitFor(id, 3).state, 3);
    // Plays picture and tone in real time for the given number of seconds.
    auto play = [&](double seconds) {
        TestMedia::playRealTime(
            kStreamWidth, kStreamHeight, kFps, seconds, [&](const VideoFramePtr& f) { engine.pushVideo(f); },
            [&](const AudioBufferPtr& a) { engine.pushAudio(a); });
    };
    // One second reaches the server, then nginx is killed and a second more is pushed into the
    // dead connection, which must end with status 3.
    play(1.0);
    nginx.kill();
    play(1.0);
    const auto end = states.waitFor(id, 4);
    EXPECT_EQ(end.state, 4);
    EXPECT_EQ(end.status, 3);
    engine.releaseConnection(id);
}

// Stops and releases right after playing, with no wait for draining; the recording must still hold
// the full two seconds.
TEST(StreamingEngineNginx, PublishesForAShortWhileWithStatesInOrder) {
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    StateRecorder states;
    StreamingEngine engine(keepEveryFrame());
    engine.setDelegate(&states);
    configure(engine);
    ASSERT_TRUE(engine.startVideoEncoding());
    const int32_t id = engine.createConnection({nginx.rtmpUrl("live", "first"), 0, 0, {}, {}});
    ASSERT_GE(id, 0);
    ASSERT_EQ(states.waitFor(id, 3).state, 3) << nginx.errorLog().toStdString();

    const int frames = TestMedia::playRealTime(
        kStreamWidth, kStreamHeight, kFps, 2.0, [&](const VideoFramePtr& f) { engine.pushVideo(f); },
        [&](const AudioBufferPtr& a) { engine.pushAudio(a); });
    engine.stopAudioEncoding();
    engine.stopVideoEncoding();
    engine.releaseConnection(id);
    EXPECT_EQ(states.waitFor(id, 4).status, 0);
    nginx.stop();
    expectRecording(nginx.recordingPath("first"), frames);
}

// RTMPS through nginx's TLS front with a throwaway CA.
class StreamingEngineRtmps : public ::testing::Test {
protected:
    // An ASSERT in SetUp ends the test before its body runs if nginx does not start.
    void SetUp() override {
        QString error;
        ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    }
    // The first option is true here and false for the plain-RTMP servers below.
    NginxRtmpServer nginx{NginxRtmpServer::Options{true, {}, {}}};
    StateRecorder states;
};

TEST_F(StreamingEngineRtmps, PublishesWhenTheServerIsTrusted) {
    StreamingEngine::Options options = keepEveryFrame();
    // Trusting the test's own CA file is what lets the chain check pass.
    options.connection.caFile = nginx.caFile();
    StreamingEngine engine(options);
    engine.setDelegate(&states);
    configure(engine);
    ASSERT_TRUE(engine.startVideoEncoding());
    const int32_t id = engine.createConnection({nginx.rtmpsUrl("live", "secure"), 0, 0, {}, {}});
    ASSERT_EQ(states.waitFor(id, 3).state, 3) << nginx.errorLog().toStdString();
    const int frames = TestMedia::playRealTime(
        kStreamWidth, kStreamHeight, kFps, 1.5, [&](const VideoFramePtr& f) { engine.pushVideo(f); },
        [&](const AudioBufferPtr& a) { engine.pushAudio(a); });
    waitUntilDrained(engine, id);
    // A missing count reads as 0, which fails unless nothing at all was sent.
    EXPECT_EQ(nginx.bytesIn().value_or(0), engine.bytesSent(id));
    engine.stopAudioEncoding();
    engine.stopVideoEncoding();
    engine.releaseConnection(id);
    EXPECT_EQ(states.waitFor(id, 4).status, 0);
    nginx.stop();
    expectRecording(nginx.recordingPath("secure"), frames);
}

TEST_F(StreamingEngineRtmps, RefusesAServerTheSystemStoreDoesNotTrust) {
    StreamingEngine engine;  // no CA file: the system's trust store only
    engine.setDelegate(&states);
    const int32_t id = engine.createConnection({nginx.rtmpsUrl("live", "untrusted"), 0, 0, {}, {}});
    const auto end = states.waitFor(id, 4);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(states.states(id), (std::vector<int>{0, 4}));
    EXPECT_TRUE(end.info.value("error").toString().contains("certificate")) << end.info.value("error").toString().toStdString();
    EXPECT_EQ(end.info.value("errorKind").toString(), "certificate");
    // The connection ends at the TLS handshake: no recording exists and nginx counts no bytes.
    EXPECT_FALSE(QFile::exists(nginx.recordingPath("untrusted")));
    // A missing count reads as 1 here, so it fails the check instead of passing as zero.
    EXPECT_EQ(nginx.bytesIn().value_or(1), 0u);
}

TEST_F(StreamingEngineRtmps, RefusesACertificateForAnotherHost) {
    StreamingEngine::Options options;
    options.connection.caFile = nginx.caFile();
    StreamingEngine engine(options);
    engine.setDelegate(&states);
    // The third argument asks for a URL whose host the certificate does not name, so the refusal
    // must say hostname mismatch even though the CA is trusted.
    const int32_t id = engine.createConnection({nginx.rtmpsUrl("live", "elsewhere", true), 0, 0, {}, {}});
    const auto end = states.waitFor(id, 4);
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.info.value("error").toString().contains("certificate is not trusted: hostname mismatch"))
        << end.info.value("error").toString().toStdString();
    EXPECT_EQ(end.info.value("errorKind").toString(), "certificate");
    EXPECT_FALSE(QFile::exists(nginx.recordingPath("elsewhere")));
}

// A host name whose check cannot be set up is refused, not left to the chain
// check alone. OpenSSL reads names as C strings: past a NUL it would check
// only "localhost", which the certificate names.
TEST_F(StreamingEngineRtmps, RefusesAHostNameItCannotCheck) {
    struct Case {
        const char* name;
        QString host;
        bool accepted;
    };
    const Case cases[] = {
        {"the certificate's name", QStringLiteral("localhost"), true},
        {"the certificate's name, a NUL and more", QString::fromUtf8("localhost\0.elsewhere.example", 28), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One deadline ten seconds ahead is shared by the TCP connect and the TLS handshake.
        const double deadline = TcpTransport::now() + 10;
        auto tcp = TcpTransport::connect("127.0.0.1", nginx.tlsPort(), deadline, -1);
        ASSERT_TRUE(tcp) << tcp.errorText().toStdString();
        // The connected TCP transport is moved into the TLS handshake, which takes it over.
        const auto tls = TlsTransport::handshake(std::move(tcp).value(), c.host, nginx.caFile(), deadline, -1);
        EXPECT_EQ(tls.ok(), c.accepted) << (tls ? std::string() : tls.errorText().toStdString());
        // The error code is only checked when the handshake failed as the case expects; an
        // accepted handshake that should have failed is already reported above.
        if (!c.accepted && !tls) {
            EXPECT_EQ(tls.errorCode(), static_cast<int>(TlsTransport::Failure::Certificate));
        }
    }
}

// nginx asks an HTTP service of the test's own before it lets a stream in.
TEST(StreamingEngineNginx, OnPublishRefusalEndsTheConnectionWithTheServersDescription) {
    // The hook allows a publish only when its stream name is "welcome" and answers 403 otherwise;
    // asked counts every request nginx makes.
    httplib::Server hooks;
    std::atomic<int> asked{0};
    hooks.Post("/publish", [&](const httplib::Request& request, httplib::Response& response) {
        ++asked;
        response.status = request.get_param_value("name") == "welcome" ? 200 : 403;
    });
    const int hookPort = hooks.bind_to_any_port("127.0.0.1");
    std::thread serving = servedInBackground(hooks);
    NginxRtmpServer nginx({false, QString("http://127.0.0.1:%1/publish").arg(hookPort), {}});
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();

    StateRecorder states;
    StreamingEngine engine;
    engine.setDelegate(&states);
    const int32_t refused = engine.createConnection({nginx.rtmpUrl("guarded", "intruder"), 0, 0, {}, {}});
    const auto end = states.waitFor(refused, 4);
    // The refused stream passes states 0, 1 and 2 but never reaches 3, and ends with status 3.
    EXPECT_EQ(end.status, 3);
    EXPECT_EQ(states.states(refused), (std::vector<int>{0, 1, 2, 4}));
    // nginx closes without a word of its own; the last thing it said was the connect's answer.
    EXPECT_FALSE(end.info.value("description").toString().isEmpty());
    EXPECT_EQ(end.info.value("code").toString(), "NetConnection.Connect.Success");

    const int32_t welcome = engine.createConnection({nginx.rtmpUrl("guarded", "welcome"), 0, 0, {}, {}});
    EXPECT_EQ(states.waitFor(welcome, 3).state, 3);
    engine.releaseConnection(welcome);
    EXPECT_EQ(states.waitFor(welcome, 4).status, 0);
    // Each of the two publishes asked the hook once.
    EXPECT_EQ(asked.load(), 2);
    // The server is stopped before the join, since the serving thread returns only after the
    // server stops.
    hooks.stop();
    serving.join();
}
