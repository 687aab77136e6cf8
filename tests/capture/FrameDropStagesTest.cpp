// Every stage of the frame path that gives a picture up counts it and says so
// in the log with its stage's name.
#include "capture/CaptureMovieWriter.h"
#include "platform/FrameDropCounter.h"
#include "platform/camera/TestPatternSource.h"
#include "platform/frames/FrameInput.h"
#include "platform/streaming/PacketQueue.h"
#include "platform/streaming/StreamingEngine.h"
#include "support/HangingLatch.h"
#include "support/LogLines.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

VideoFramePtr smallFrame(int64_t ptsUs) {
    auto frame = std::make_shared<VideoFrame>(64, 64);
    frame->fill(120, 128, 128);
    frame->setPtsUs(ptsUs);
    return frame;
}

// The camera's consumer holds the first picture for five frames' time: the
// test pattern skips the pictures it is late for instead of bursting them.
int64_t cameraDrops() {
    TestPatternSource camera;
    std::mutex mutex;
    std::condition_variable changed;
    int delivered = 0;
    camera.setFrameCallback([&](const VideoFramePtr&) {
        if (delivered == 0) std::this_thread::sleep_for(5 * 33ms);
        std::lock_guard lock(mutex);
        ++delivered;
        changed.notify_all();
    });
    if (!camera.start()) return -1;
    {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 20s, [&] { return delivered >= 2; });
    }
    camera.stop();
    return camera.droppedFrameCount();
}

// A picture that comes while the chain still holds the last one.
int64_t processingDrops() {
    SerialQueue processing(QStringLiteral("test processing"));
    HangingLatch busy;
    processing.async([&] { busy.wait(); });
    auto input = std::make_shared<FrameInput>(processing);
    input->pushFrame(smallFrame(0));       // waits behind the hang
    input->pushFrame(smallFrame(33333));   // the chain is busy: given up
    busy.release();
    processing.sync([] {});
    return input->droppedFrameCount();
}

// A live movie writer whose queue is full.
int64_t recordingDrops() {
    QTemporaryDir dir;
    auto writer = std::make_shared<CaptureMovieWriter>(dir.filePath("drop.mp4"), QSizeF(64, 64));
    writer->startRecording();
    // A handler that hangs on the writer's queue, as a stalled disk would.
    HangingLatch stalled;
    writer->whenFileHolds(0, [&](bool) { stalled.wait(); });
    if (!stalled.waitEntered()) return -1;
    const int room = writer->videoQueueRoom();
    for (int i = 0; i <= room; ++i) writer->newFrame(smallFrame(i * 33333), 0);
    const int64_t dropped = writer->droppedVideoFrames();
    stalled.release();
    writer->finishRecording();
    writer->waitUntilQueueIsEmpty();
    return dropped;
}

// The live stream's encoder with pictures of `times` (µs) handed over at once,
// `maxPending` of them waiting at most; its count once it has seen them all.
int64_t streamEncoderDrops(const std::vector<int64_t>& times, int maxPending) {
    StreamingEngine::Options options;
    options.maxPendingFrames = maxPending;
    StreamingEngine engine(options);
    engine.setVideoEncoderSettings(VideoEncoderSettings{});
    if (!engine.startVideoEncoding()) return -1;
    for (const int64_t us : times) {
        auto frame = std::make_shared<VideoFrame>(1280, 720);
        frame->fill(120, 128, 128);
        frame->setPtsUs(us);
        engine.pushVideo(frame);
    }
    engine.stopVideoEncoding();  // after the pictures on the encoder's thread
    return int64_t(engine.droppedFrames());
}

// The camera hands over many pictures at once; the encoder takes one at a time.
int64_t streamEncoderBehind() {
    std::vector<int64_t> times;
    for (int i = 0; i < 60; ++i) times.push_back(1'000'000 + i * 33'333);
    return streamEncoderDrops(times, 1);
}

// A picture whose time is not after the last one's.
int64_t streamEncoderRefusal() { return streamEncoderDrops({1'000'000, 1'000'000, 1'033'333}, 100); }

EncodedPacketPtr videoPacket(bool key) {
    auto packet = std::make_shared<EncodedPacket>();
    packet->kind = EncodedPacket::Kind::Video;
    packet->keyFrame = key;
    packet->data.assign(100, 0);
    return packet;
}

// A connection's send queue that is full.
int64_t networkDrops() {
    PacketQueue queue(1);
    queue.open();
    queue.push(videoPacket(true), nullptr);
    queue.push(videoPacket(false), nullptr);
    return queue.droppedPictures();
}

AudioBufferPtr toneBuffer(int64_t ptsUs) {
    auto buffer = std::make_shared<AudioBuffer>();
    buffer->sampleRate = 48000;
    buffer->channels = 1;
    buffer->ptsUs = ptsUs;
    buffer->samples.assign(144, 1000);  // 3 ms
    return buffer;
}

// A live movie writer whose queue is full of sound: the buffers past its
// room are given up; their milliseconds. Short buffers: all of them within
// the span of the file's set-up, whose room they fill.
int64_t recordingSoundDrops() {
    QTemporaryDir dir;
    auto writer = std::make_shared<CaptureMovieWriter>(dir.filePath("drop.mp4"), QSizeF(64, 64));
    writer->setHasAudioTrack(true);
    writer->startRecording();
    HangingLatch stalled;
    writer->whenFileHolds(0, [&](bool) { stalled.wait(); });
    if (!stalled.waitEntered()) return -1;
    writer->newFrame(smallFrame(0), 0);  // the file's time line starts at a picture
    const int room = writer->audioQueueRoom();
    for (int i = 0; i < room + 3; ++i) writer->processAudioBuffer(toneBuffer(int64_t(i) * 3000));
    const int64_t dropped = writer->droppedAudioMs();
    stalled.release();
    writer->finishRecording();
    writer->waitUntilQueueIsEmpty();
    return dropped;
}

EncodedPacketPtr soundPacket(int64_t ptsUs) {
    auto packet = std::make_shared<EncodedPacket>();
    packet->kind = EncodedPacket::Kind::Audio;
    packet->ptsUs = ptsUs;
    packet->data.assign(10, 0);
    return packet;
}

// A connection's send queue that is full, sound included: sound packets
// 20 ms apart, past four times its room.
int64_t networkSoundDrops() {
    PacketQueue queue(1);
    queue.open();
    queue.push(videoPacket(true), nullptr);
    for (int i = 0; i < 6; ++i) queue.push(soundPacket(int64_t(i) * 20000), nullptr);
    return queue.droppedSoundMs();
}

struct SoundCase {
    const char* name;
    FrameDropStage stage;
    std::function<int64_t()> drop;  // makes the stage give up sound; the milliseconds it counted
    int64_t ms;                     // the sound given up
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class SoundDropStages : public ::testing::TestWithParam<SoundCase> {};

struct StageCase {
    const char* name;
    FrameDropStage stage;
    std::function<int64_t()> dropOne;  // makes the stage give up a picture; its count
    bool exactlyOne;                   // false: the stage may give up a few more with it
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

class FrameDropStages : public ::testing::TestWithParam<StageCase> {};

}  // namespace

TEST_P(FrameDropStages, ADroppedPictureIsCountedAndLoggedWithItsStage) {
    const StageCase& c = GetParam();
    const QString stage = QString::fromLatin1(frameDropStageName(c.stage));
    LogLines lines(stage + QStringLiteral(" dropped "));
    const int64_t counted = c.dropOne();
    if (c.exactlyOne)
        EXPECT_EQ(counted, 1);
    else
        EXPECT_GE(counted, 1);
    EXPECT_GE(lines.count(), 1) << "a log line names the " << stage.toStdString() << " stage";
}

INSTANTIATE_TEST_SUITE_P(
    Stages, FrameDropStages,
    ::testing::Values(StageCase{"camera", FrameDropStage::Camera, cameraDrops, false},
                      StageCase{"processing", FrameDropStage::Processing, processingDrops, true},
                      StageCase{"recording_encoder", FrameDropStage::RecordingEncoder, recordingDrops, true},
                      StageCase{"stream_encoder_behind", FrameDropStage::StreamEncoder, streamEncoderBehind, false},
                      StageCase{"stream_encoder_refusal", FrameDropStage::StreamEncoder, streamEncoderRefusal, true},
                      StageCase{"network_send_queue", FrameDropStage::NetworkSend, networkDrops, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(SoundDropStages, DroppedSoundIsCountedAndLoggedWithItsStage) {
    const SoundCase& c = GetParam();
    const QString stage = QString::fromLatin1(frameDropStageName(c.stage));
    LogLines lines(stage + QStringLiteral(" dropped "));
    EXPECT_EQ(c.drop(), c.ms);
    ASSERT_GE(lines.count(), 1) << "a log line names the " << stage.toStdString() << " stage";
    EXPECT_TRUE(lines.lastLine().contains(QStringLiteral("ms of sound")) &&
                lines.lastLine().contains(QStringLiteral("(%1 ms in all)").arg(c.ms)))
        << lines.lastLine().toStdString();
}

// Three buffers of 3 ms past the writer's room; three packets of 20 ms past the queue's.
INSTANTIATE_TEST_SUITE_P(
    Stages, SoundDropStages,
    ::testing::Values(SoundCase{"recording_encoder", FrameDropStage::RecordingEncoder, recordingSoundDrops, 9},
                      SoundCase{"network_send_queue", FrameDropStage::NetworkSend, networkSoundDrops, 60}),
    [](const auto& info) { return std::string(info.param.name); });
