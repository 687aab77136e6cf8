#include "VideoCaptureTestSupport.h"

#include "platform/camera/TestPatternCode.h"
#include "platform/CameraTestSupport.h"
#include "platform/frames/CropFilter.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardFactory.h"

#include <QTemporaryDir>
#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

using namespace capture_test;

// The finished composite reaches the delegate only while streaming is
// switched on in the settings, at the canvas's size, with the camera's
// frame index still readable.
TEST(TQVideoCapture, CompositeGoesToTheDelegateOnlyWhileStreamingIsOn) {
    CaptureWorld world;
    TQVideoCapture capture(world.configuration, world.captureServices());
    CaptureDelegate delegate;
    capture.setDelegate(&delegate);
    EXPECT_EQ(capture.canvasSize(), QSize(1280, 720));

    capture.setRunning(true);
    capture.setRunning(true);  // once is enough
    ASSERT_TRUE(capture.running());
    // Until some pictures went through with streaming off.
    for (int i = 0; i < 2000 && capture.videoCamera().processedFrameCount() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(capture.videoCamera().processedFrameCount(), 5);
    capture.videoCamera().waitForProcessing();
    EXPECT_TRUE(delegate.frames().empty());
    EXPECT_GE(delegate.cameraFrames(), 5);

    world.settings.setLiveStreamEnabled(true);
    ASSERT_TRUE(delegate.waitForFrames(5));
    capture.setRunning(false);
    capture.setDelegate(nullptr);
    const auto frames = delegate.frames();
    for (const auto& frame : frames) {
        EXPECT_EQ(QSize(frame->width(), frame->height()), QSize(1280, 720));
        EXPECT_TRUE(TestPatternCode::read(*frame).has_value());
    }
    EXPECT_GT(delegate.soundBuffers(), 0) << "the camera's sound is passed on";
}

namespace {

// Keeps camera pictures and composites by time stamp.
class PairingDelegate : public TQVideoCaptureDelegate {
public:
    void captureOutput(TQVideoCapture&, const VideoFramePtr& frame) override {
        std::lock_guard lock(mutex);
        composites.push_back(frame);
        changed.notify_all();
    }
    void willOutputSampleBuffer(const VideoFramePtr& frame) override {
        std::lock_guard lock(mutex);
        camera.push_back(frame);
    }
    // A composite and the camera picture it was made from.
    std::optional<std::pair<VideoFramePtr, VideoFramePtr>> pair() {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return composites.size() >= 3; })) return {};
        for (const auto& composite : composites)
            for (const auto& picture : camera)
                if (picture->ptsUs() == composite->ptsUs()) return std::make_pair(picture, composite);
        return {};
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<VideoFramePtr> composites;
    std::vector<VideoFramePtr> camera;
};

double meanLumaDifference(const VideoFrame& a, const VideoFrame& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(int(a.data(0)[y * a.stride(0) + x]) - int(b.data(0)[y * b.stride(0) + x]));
    return sum / (double(a.width()) * a.height());
}

// The ffmpeg tool's scaling of a picture, with an optional crop first.
std::optional<VideoFrame> ffmpegScaled(const VideoFrame& source, const QString& filter, QSize out) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in.yuv"), result = dir.filePath("out.yuv");
    if (!camera_test::writeRaw(in, {source})) return {};
    const QString error = camera_test::runFfmpeg(
        {"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", QStringLiteral("%1x%2").arg(source.width()).arg(source.height()),
         "-i", in, "-vf", filter, "-f", "rawvideo", "-pix_fmt", "yuv420p", result});
    if (!error.isEmpty()) return {};
    auto frames = camera_test::readRaw(result, out.width(), out.height());
    if (frames.size() != 1) return {};
    return std::move(frames.front());
}

}  // namespace

// The 640 x 480 preset gives 4:3 pictures; the 16:9 canvas shows their
// middle, magnified, not the whole picture squeezed.
TEST(TQVideoCapture, FourByThreeCameraIsCentreCroppedToTheCanvas) {
    CaptureWorld world;
    world.configuration.setSessionPreset(0);
    world.settings.setLiveStreamEnabled(true);
    NotificationRecorder notifications(world.center);
    TQVideoCapture capture(world.configuration, world.captureServices());
    // The picture alone: the board is hidden.
    ASSERT_NE(capture.scoreboard(), nullptr);
    capture.scoreboard()->setScoreboardHidden(true);
    EXPECT_EQ(capture.videoCamera().captureFormat(), (CaptureFormat{640, 480, 30}));
    PairingDelegate delegate;
    capture.setDelegate(&delegate);
    capture.setRunning(true);
    const auto pair = delegate.pair();
    capture.setRunning(false);
    capture.setDelegate(nullptr);
    ASSERT_TRUE(pair.has_value());
    const VideoFrame& camera = *pair->first;
    const VideoFrame& composite = *pair->second;
    ASSERT_EQ(QSize(camera.width(), camera.height()), QSize(640, 480));
    ASSERT_EQ(QSize(composite.width(), composite.height()), QSize(1280, 720));

    const auto cropped = ffmpegScaled(camera, "crop=640:360:0:60,scale=1280:720:flags=bilinear+accurate_rnd", {1280, 720});
    const auto squeezed = ffmpegScaled(camera, "scale=1280:720:flags=bilinear+accurate_rnd", {1280, 720});
    ASSERT_TRUE(cropped && squeezed);
    const double toCropped = meanLumaDifference(composite, *cropped);
    const double toSqueezed = meanLumaDifference(composite, *squeezed);
    EXPECT_LT(toCropped, 1.0);
    EXPECT_GT(toSqueezed, 4 * toCropped) << toCropped << " " << toSqueezed;

    // A change to a style number without a board (the store takes 15, one past the last
    // style) drops the board and is not announced.
    ASSERT_FALSE(ScoreboardFactory::hasBoard(SBStyle::Count));
    world.storage.setStyle(SBStyle::Count);
    ASSERT_EQ(world.storage.style(), SBStyle::Count);
    notifications.posted.clear();
    capture.scoreboardStyleChanged();
    EXPECT_EQ(capture.scoreboard(), nullptr);
    EXPECT_TRUE(notifications.named(TQVideoCapture::kScoreboardDidChangeNotification).empty());
}

// Turning the window to portrait while the stream is on the air changes
// nothing; without streaming the configuration, the canvas, the camera and
// the board turn, and the camera picture is cut to the tall canvas.
TEST(TQVideoCapture, OrientationChangesTurnTheChainUnlessStreaming) {
    CaptureWorld world;
    world.settings.setLiveStreamEnabled(true);
    TQVideoCapture capture(world.configuration, world.captureServices());
    const QSizeF landscapeSize = world.configuration.videoSize();
    ASSERT_GT(landscapeSize.width(), landscapeSize.height());
    ASSERT_EQ(capture.currentOrientation(), 3);

    capture.setLiveStreamingIsActive(true);
    capture.orientationChanged(1);
    EXPECT_EQ(capture.currentOrientation(), 3);
    EXPECT_EQ(world.configuration.outputImageOrientation(), 3);
    EXPECT_EQ(world.configuration.videoSize(), landscapeSize);
    EXPECT_EQ(capture.canvasSize(), QSize(1280, 720));

    capture.setLiveStreamingIsActive(false);
    capture.orientationChanged(1);
    EXPECT_EQ(capture.currentOrientation(), 1);
    EXPECT_EQ(world.configuration.outputImageOrientation(), 1);
    EXPECT_EQ(world.configuration.videoSize(), landscapeSize.transposed());
    EXPECT_EQ(capture.videoCamera().outputImageOrientation(), 1);
    EXPECT_EQ(capture.scoreboard()->sbOrientation(), 1);
    EXPECT_EQ(capture.canvasSize(), QSize(720, 1280));

    // The same orientation again is no change.
    capture.orientationChanged(1);
    EXPECT_EQ(world.configuration.videoSize(), landscapeSize.transposed());

    // A portrait composite: the middle of the camera's wide picture.
    capture.scoreboard()->setScoreboardHidden(true);
    PairingDelegate delegate;
    capture.setDelegate(&delegate);
    capture.setRunning(true);
    std::optional<std::pair<VideoFramePtr, VideoFramePtr>> pair;
    for (int attempt = 0; attempt < 5 && !pair; ++attempt) {
        pair = delegate.pair();
        if (pair && pair->second->width() > pair->second->height()) {
            pair.reset();  // still on its way when the canvas turned
            std::lock_guard lock(delegate.mutex);
            delegate.composites.clear();
        }
    }
    capture.setRunning(false);
    capture.setDelegate(nullptr);
    ASSERT_TRUE(pair.has_value());
    const VideoFrame& camera = *pair->first;
    const VideoFrame& composite = *pair->second;
    ASSERT_EQ(QSize(composite.width(), composite.height()), QSize(720, 1280));
    const QRect area = CropFilter::cropArea(QSize(camera.width(), camera.height()), QRectF(0, 0, 1, 1),
                                            QSize(720, 1280), true);
    EXPECT_NEAR(double(area.width()) / area.height(), 720.0 / 1280.0, 0.01);
    EXPECT_NEAR(area.x() + area.width() / 2.0, camera.width() / 2.0, 2.0) << "the middle";
    const auto reference = ffmpegScaled(camera,
                                        QStringLiteral("crop=%1:%2:%3:%4,scale=720:1280:flags=bilinear+accurate_rnd")
                                            .arg(area.width())
                                            .arg(area.height())
                                            .arg(area.x())
                                            .arg(area.y()),
                                        {720, 1280});
    ASSERT_TRUE(reference.has_value());
    EXPECT_LT(meanLumaDifference(composite, *reference), 1.0);
}

TEST(TQVideoCapture, HidingTheBoardIsStoredAndShown) {
    CaptureWorld world;
    TQVideoCapture capture(world.configuration, world.captureServices());
    ASSERT_NE(capture.scoreboard(), nullptr);
    capture.setScoreboardHidden(true);
    EXPECT_FALSE(world.settings.scoreboardIsVisible());
    EXPECT_TRUE(capture.scoreboard()->scoreboardHidden());
    capture.setScoreboardHidden(false);
    EXPECT_TRUE(world.settings.scoreboardIsVisible());
    EXPECT_FALSE(capture.scoreboard()->scoreboardHidden());
    // A rebuilt board is shown.
    capture.setScoreboardHidden(true);
    capture.scoreboardStyleChanged();
    EXPECT_FALSE(capture.scoreboard()->scoreboardHidden());
}

// A still of the composite, with and without the board.
TEST(TQVideoCapture, CurrentImageIsTheComposite) {
    CaptureWorld world;
    TQVideoCapture capture(world.configuration, world.captureServices());
    capture.setRunning(true);
    const QImage withBoard = capture.currentImage();
    capture.setScoreboardHidden(true);
    const QImage without = capture.currentImage();
    capture.setRunning(false);
    EXPECT_EQ(withBoard.size(), QSize(1280, 720));
    EXPECT_EQ(without.size(), QSize(1280, 720));
}
