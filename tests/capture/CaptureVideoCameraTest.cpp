#include "capture/CaptureMovieWriter.h"
#include "capture/CaptureVideoCamera.h"
#include "platform/camera/TestPatternSource.h"
#include "support/EventLoopWait.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

namespace {

CameraDevices twoTestPatterns() { return CameraDevices({CameraDevice::testPattern(1), CameraDevice::testPattern(2)}); }

// Keeps the frames it gets; can hold the processing thread inside newFrame.
class Sink : public FrameTarget {
public:
    void newFrame(const VideoFramePtr& frame, int) override {
        std::unique_lock lock(m_mutex);
        m_frames.push_back(frame);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_hold; });
    }
    void hold() {
        std::lock_guard lock(m_mutex);
        m_hold = true;
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_hold = false;
        m_changed.notify_all();
    }
    bool waitUntilEntered() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_entered; });
    }
    bool waitForFrames(size_t count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_frames.size() >= count; });
    }
    std::vector<VideoFramePtr> frames() const {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<VideoFramePtr> m_frames;
    bool m_hold = false;
    bool m_entered = false;
};

class Delegate : public CaptureVideoCameraDelegate {
public:
    void willOutputSampleBuffer(const VideoFramePtr&) override { ++pictures; }
    void willOutputAudioSampleBuffer(const AudioBufferPtr&) override { ++sounds; }
    std::atomic<int> pictures{0};
    std::atomic<int> sounds{0};
};

// Switches the camera and waits until the switch is in use.
void rotate(CaptureVideoCamera& camera) {
    bool done = false;
    if (!camera.rotateCamera([&](bool) { done = true; })) return;
    ASSERT_TRUE(event_loop::runUntil([&] { return done; }));
}

// Starts the camera and waits until the camera queue has opened it.
bool start(CaptureVideoCamera& camera) {
    camera.startCameraCapture();
    camera.waitForCameraQueue();
    return camera.isRunning();
}

VideoFramePtr frameWithPts(int64_t pts, uint8_t leftLuma = 50, uint8_t rightLuma = 200) {
    auto frame = std::make_shared<VideoFrame>(8, 4);
    frame->fill(leftLuma, 128, 128);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) frame->data(0)[y * frame->stride(0) + x] = rightLuma;
    frame->setPtsUs(pts);
    return frame;
}

struct CameraFixture : ::testing::Test {
    SerialQueue queue{QStringLiteral("processing")};
    std::shared_ptr<Sink> sink = std::make_shared<Sink>();
    Delegate delegate;
    std::shared_ptr<CaptureVideoCamera> makeCamera(CameraDevices devices = twoTestPatterns(), int64_t position = 1) {
        auto camera = std::make_shared<CaptureVideoCamera>(queue, std::move(devices),
                                                           "AVCaptureSessionPreset640x480", position);
        camera->setDelegate(&delegate);
        camera->addTarget(sink);
        // The scan and the first opening run on the camera queue.
        EXPECT_TRUE(event_loop::runUntil([&] { return !camera->isOpening(); }));
        return camera;
    }
};

}  // namespace

// A picture that comes while the previous one is still in the chain is
// dropped at once; the next one after it is taken again.
TEST_F(CameraFixture, PicturesArrivingWhileOneIsProcessedAreDropped) {
    auto camera = makeCamera();
    sink->hold();
    EXPECT_TRUE(camera->pushFrame(frameWithPts(1)));
    ASSERT_TRUE(sink->waitUntilEntered());
    EXPECT_FALSE(camera->pushFrame(frameWithPts(2)));
    EXPECT_FALSE(camera->pushFrame(frameWithPts(3)));
    sink->release();
    camera->waitForProcessing();
    EXPECT_TRUE(camera->pushFrame(frameWithPts(4)));
    camera->waitForProcessing();

    const auto frames = sink->frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->ptsUs(), 1);
    EXPECT_EQ(frames[1]->ptsUs(), 4);
    EXPECT_EQ(camera->droppedFrameCount(), 2);
    EXPECT_EQ(delegate.pictures.load(), 2) << "only accepted pictures are announced";
}

TEST_F(CameraFixture, PausedCameraDropsEveryPicture) {
    auto camera = makeCamera();
    camera->pauseCameraCapture();
    EXPECT_TRUE(camera->capturePaused());
    EXPECT_TRUE(camera->pushFrame(frameWithPts(1)));  // accepted, then dropped
    camera->waitForProcessing();
    EXPECT_TRUE(sink->frames().empty());
    EXPECT_EQ(delegate.pictures.load(), 0);
    camera->resumeCameraCapture();
    camera->pushFrame(frameWithPts(2));
    camera->waitForProcessing();
    ASSERT_EQ(sink->frames().size(), 1u);
    EXPECT_EQ(sink->frames()[0]->ptsUs(), 2);
}

// The front camera, mirrored, shows the picture flipped left to right; the
// back camera is never flipped by the front camera's setting.
TEST_F(CameraFixture, MirroringFlipsTheFrontCameraOnly) {
    auto camera = makeCamera();
    camera->setHorizontallyMirrorFrontFacingCamera(true);
    EXPECT_EQ(camera->outputRotation(), FrameRotation::Mode::None);
    rotate(*camera);
    ASSERT_EQ(camera->cameraPosition(), 2);
    EXPECT_EQ(camera->outputRotation(), FrameRotation::Mode::FlipHorizontal);
    camera->pushFrame(frameWithPts(1, 50, 200));
    camera->waitForProcessing();
    ASSERT_EQ(sink->frames().size(), 1u);
    const VideoFrame& out = *sink->frames()[0];
    EXPECT_EQ(out.data(0)[0], 200) << "the right half now on the left";
    EXPECT_EQ(out.data(0)[7], 50);

    // Every orientation gives the same upright picture on a desktop camera.
    for (int64_t orientation : {1, 2, 3, 4}) {
        camera->setOutputImageOrientation(orientation);
        EXPECT_EQ(camera->outputRotation(), FrameRotation::Mode::FlipHorizontal) << orientation;
    }
    camera->setHorizontallyMirrorRearFacingCamera(false);
    rotate(*camera);
    EXPECT_EQ(camera->outputRotation(), FrameRotation::Mode::None);
}

// Position 2 is the second device; a running camera keeps running after the
// switch and its pictures come from the new device.
TEST_F(CameraFixture, CameraSwitchGoesToTheSecondDeviceAndBack) {
    auto camera = makeCamera();
    EXPECT_TRUE(camera->isFrontFacingCameraPresent());
    ASSERT_TRUE(start(*camera));
    ASSERT_TRUE(sink->waitForFrames(2));
    rotate(*camera);
    EXPECT_EQ(camera->cameraPosition(), 2);
    EXPECT_EQ(camera->cameraLabel(), TestPatternSource::labelFor(2));
    EXPECT_TRUE(camera->isRunning());
    const size_t before = sink->frames().size();
    ASSERT_TRUE(sink->waitForFrames(before + 2));
    EXPECT_EQ(camera->inputCamera().activeFormat(), camera->captureFormat()) << "the new camera has the same format";
    rotate(*camera);
    EXPECT_EQ(camera->cameraPosition(), 1);
    camera->stopCameraCapture();
    camera->waitForCameraQueue();
    EXPECT_FALSE(camera->isRunning());
}

TEST_F(CameraFixture, WithoutASecondDeviceTheCameraStays) {
    auto camera = makeCamera(CameraDevices({CameraDevice::testPattern(1)}), 2);
    EXPECT_EQ(camera->cameraPosition(), 1) << "no front camera: the back one";
    EXPECT_FALSE(camera->isFrontFacingCameraPresent());
    EXPECT_FALSE(camera->rotateCamera());
    EXPECT_EQ(camera->cameraPosition(), 1);
}

// Preset and frame-rate requests become the camera's capture format.
TEST_F(CameraFixture, PresetAndFrameRateChooseTheFormat) {
    auto camera = makeCamera();
    EXPECT_EQ(camera->captureFormat(), (CaptureFormat{640, 480, 30}));
    camera->setCaptureSessionPreset("AVCaptureSessionPreset1280x720");
    camera->setFrameRate(25);
    camera->waitForCameraQueue();  // the source is changed on the camera's queue
    EXPECT_EQ(camera->inputCamera().activeFormat(), (CaptureFormat{1280, 720, 25}));
    EXPECT_EQ(camera->frameRate(), 25);
    camera->setCaptureSessionPreset("AVCaptureSessionPresetHigh");
    EXPECT_EQ(camera->captureFormat(), (CaptureFormat{1920, 1080, 25}));

    // 31 and more: a 60 fps format of the recording size, long side first.
    camera->setFrameRate(60, QSizeF(720, 1280));
    camera->waitForCameraQueue();  // the source is changed on the camera's queue
    EXPECT_EQ(camera->inputCamera().activeFormat(), (CaptureFormat{1280, 720, 60}));
    EXPECT_EQ(camera->frameRate(), 25) << "the format search leaves the rate setting alone";
    // A size the camera does not offer changes nothing.
    EXPECT_FALSE(camera->configureCamera(60, QSizeF(1000, 500)));
    camera->waitForCameraQueue();  // the source is changed on the camera's queue
    EXPECT_EQ(camera->inputCamera().activeFormat(), (CaptureFormat{1280, 720, 60}));
    camera->setFrameRate(0);
    EXPECT_EQ(camera->captureFormat().frameRate, 30) << "0 is the camera's own rate";
}

// The camera's sound goes to the delegate and to the writer that records it;
// a writer set as target gets a sound track.
TEST_F(CameraFixture, SoundGoesToTheDelegateAndTheAudioTarget) {
    QTemporaryDir dir;
    auto camera = makeCamera();
    EXPECT_TRUE(camera->addAudioInputsAndOutputs());
    EXPECT_FALSE(camera->addAudioInputsAndOutputs());
    auto writer = std::make_shared<CaptureMovieWriter>(dir.filePath("sound.mp4"), QSizeF(640, 480));
    ASSERT_FALSE(writer->hasAudioTrack());
    camera->setAudioEncodingTarget(writer);
    EXPECT_TRUE(writer->hasAudioTrack());
    EXPECT_EQ(camera->audioEncodingTarget(), writer);
    ASSERT_TRUE(start(*camera));
    ASSERT_TRUE(sink->waitForFrames(10));
    camera->stopCameraCapture();
    camera->waitForCameraQueue();
    EXPECT_GT(delegate.sounds.load(), 0);
    camera->setAudioEncodingTarget(nullptr);
    EXPECT_TRUE(camera->hasAudioInputs()) << "inputs added by the owner stay";
}
