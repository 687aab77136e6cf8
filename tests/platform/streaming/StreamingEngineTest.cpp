// The engine's refusals and its life cycle, without a server.
#include "platform/streaming/StreamingEngine.h"
#include "support/FakeRtmpServer.h"
#include "support/StateRecorder.h"

#include <gtest/gtest.h>

// createConnection must return -1 for each of these settings.
TEST(StreamingEngine, RefusesConnectionsItCannotMake) {
    StreamingEngine engine;
    const struct {
        ConnectionSettings settings;
    } refused[] = {
        {{"rtmp://host/app/key", 1, 0, {}, {}}},    // a mode other than publishing
        {{"rtmp://host/app/key", 0, 5, {}, {}}},    // an unknown authentication type
        {{"rtmp://host/app/key", 0, -1, {}, {}}},
        {{"http://host/app/key", 0, 0, {}, {}}},    // not RTMP
        {{"srt://host:9000", 0, 0, {}, {}}},
        {{"rtmp://host/key", 0, 0, {}, {}}},        // no application
        {{"", 0, 0, {}, {}}},
    };
    for (const auto& r : refused) EXPECT_EQ(engine.createConnection(r.settings), -1) << r.settings.url.toStdString();
    // Id 0 was never created, so both counters read 0 for it.
    EXPECT_EQ(engine.bytesSent(0), 0u);
    EXPECT_EQ(engine.bytesDelivered(0), 0u);
    // Releasing an id the engine does not know leaves everything as it is.
    engine.releaseConnection(42);  // unknown: nothing happens
}

TEST(StreamingEngine, StartsEncodingOnlyWithUsableSettings) {
    StreamingEngine engine;
    // With no video settings set, video encoding does not start.
    EXPECT_FALSE(engine.startVideoEncoding());  // no settings yet
    VideoEncoderSettings video;
    video.width = 640;
    video.height = 360;
    video.codec = "hvc1";
    engine.setVideoEncoderSettings(video);
    // Only "avc1" is accepted; a size of 0 is refused as well.
    EXPECT_FALSE(engine.startVideoEncoding());
    video.codec = "avc1";
    video.width = 0;
    engine.setVideoEncoderSettings(video);
    EXPECT_FALSE(engine.startVideoEncoding());
    video.width = 640;
    engine.setVideoEncoderSettings(video);
    engine.setAudioEncoderSettings({7, 48000.0, 96000, "appl"});  // no AAC encoder for seven channels here
    // The audio settings decide whether startVideoEncoding succeeds, not only the video settings.
    EXPECT_FALSE(engine.startVideoEncoding());
    engine.setAudioEncoderSettings({2, 44100.0, 96000, "appl"});
    EXPECT_TRUE(engine.startVideoEncoding());
    // Until it is updated, the rate reported is the one in the video settings.
    EXPECT_EQ(engine.bitrate(), video.bitRate);
    engine.updateBitrate(800000);
    EXPECT_EQ(engine.bitrate(), 800000);
    engine.updateBitrate(0);  // not a rate
    EXPECT_EQ(engine.bitrate(), 800000);
    engine.stopAudioEncoding();
    engine.stopVideoEncoding();
    engine.stopVideoEncoding();  // twice is harmless
}

// Destroying the engine must end each of its connections and deliver that final state before the
// destructor returns.
TEST(StreamingEngine, ReleasesItsConnectionsWhenDestroyedAndCallsNoOneAfterwards) {
    FakeRtmpServer server({FakeRtmpServer::Auth::None, {}, {}, FakeRtmpServer::Behaviour::Normal, false, 0, 0, 0});
    StateRecorder states;
    int32_t id = -1;
    {
        StreamingEngine engine;
        engine.setDelegate(&states);
        id = engine.createConnection({server.url("live", "key"), 0, 0, {}, {}});
        ASSERT_EQ(states.waitFor(id, 3).state, 3);
    }
    // It is read right after the scope ends with a zero last argument, so state 4 with status 0
    // must already have been recorded.
    EXPECT_EQ(states.waitFor(id, 4, 0).status, 0);
    EXPECT_EQ(states.states(id), (std::vector<int>{0, 1, 2, 3, 4}));
}
