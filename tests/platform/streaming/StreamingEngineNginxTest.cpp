// The engine against a real nginx-rtmp server on 127.0.0.1.
#include "platform/streaming/StreamingEngine.h"
#include "support/NginxRtmpServer.h"
#include "support/StateRecorder.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr double kFps = 30.0;

void configure(StreamingEngine& engine, int bitRate = 1500000) {
    VideoEncoderSettings video;
    video.width = kWidth;
    video.height = kHeight;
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
    const QJsonArray streams = TestMedia::probeStreams(path).value("streams").toArray();
    QStringList codecs;
    for (const auto& s : streams) {
        const QJsonObject o = s.toObject();
        codecs << o.value("codec_name").toString();
        if (o.value("codec_type").toString() == "video") {
            EXPECT_EQ(o.value("width").toInt(), kWidth);
            EXPECT_EQ(o.value("height").toInt(), kHeight);
        }
    }
    EXPECT_TRUE(codecs.contains("h264")) << codecs.join(',').toStdString();
    EXPECT_TRUE(codecs.contains("aac")) << codecs.join(',').toStdString();

    const std::vector<int> indices = TestMedia::decodeIndices(path, kWidth, kHeight);
    ASSERT_FALSE(indices.empty());
    EXPECT_NEAR(double(indices.size()), double(frames), frames * 0.05 + 3);
    int breaks = 0;
    for (size_t i = 1; i < indices.size(); ++i)
        if (indices[i] != indices[i - 1] + 1) ++breaks;
    EXPECT_EQ(breaks, 0) << "first " << indices.front() << " last " << indices.back();
    EXPECT_LE(indices.front(), 5);  // begins at the start, with the first key frame
}

}  // namespace

TEST(StreamingEngineNginx, PublishesH264AndAacWithStatesInOrder) {
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    StateRecorder states;
    StreamingEngine engine;
    engine.setDelegate(&states);
    configure(engine);
    ASSERT_TRUE(engine.startVideoEncoding());
    const int32_t id = engine.createConnection({nginx.rtmpUrl("live", "first"), 0, 0, {}, {}});
    ASSERT_GE(id, 0);
    ASSERT_EQ(states.waitFor(id, 3).state, 3) << nginx.errorLog().toStdString();

    const int frames = TestMedia::playRealTime(
        kWidth, kHeight, kFps, 3.0, [&](const VideoFramePtr& f) { engine.pushVideo(f); },
        [&](const AudioBufferPtr& a) { engine.pushAudio(a); });
    engine.stopAudioEncoding();
    engine.stopVideoEncoding();
    EXPECT_GT(engine.bytesSent(id), 100000u);
    engine.releaseConnection(id);
    const auto last = states.waitFor(id, 4);
    EXPECT_EQ(last.status, 0);
    EXPECT_EQ(states.states(id), (std::vector<int>{0, 1, 2, 3, 4}));
    nginx.stop();
    expectRecording(nginx.recordingPath("first"), frames);
}
