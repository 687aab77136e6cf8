// The preview on screen and the camera switch seen from the host view.
#include "VideoCaptureTestSupport.h"

#include "capture/CameraPreviewView.h"
#include "platform/camera/CameraSelection.h"
#include "platform/camera/TestPatternSource.h"
#include "platform/frames/FramePreviewWidget.h"
#include "scoreboard/BoardPlacement.h"
#include "support/EventLoopWait.h"
#include "support/HangingLatch.h"
#include "support/LogLines.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using namespace capture_test;

namespace {

// Runs the event loop until the preview has shown `count` more pictures (bounded).
bool waitForShownFrames(CameraPreviewView& view, int64_t count) {
    const int64_t target = view.picture().shownFrameCount() + count;
    for (int i = 0; i < 2000 && view.picture().shownFrameCount() < target; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return view.picture().shownFrameCount() >= target;
}

}  // namespace

// The preview goes behind the host's own controls, fills it and follows its
// size; the test pattern says what it is; the capture takes its preview with
// it when it goes.
TEST(TQVideoCapturePreview, PreviewSitsBehindTheHostsControlsAndShowsTheComposite) {
    CaptureWorld world;
    QWidget host;
    host.resize(960, 540);
    auto* button = new QPushButton(QStringLiteral("REC"), &host);
    button->setGeometry(880, 230, 64, 64);
    {
        TQVideoCapture capture(world.configuration, world.captureServices());
        ASSERT_TRUE(waitForFirstCamera(capture));
        capture.setPreView(&host);
        EXPECT_EQ(capture.preView(), &host);
        CameraPreviewView* view = capture.cameraPreviewView();
        ASSERT_EQ(view->parentWidget(), &host);
        EXPECT_EQ(host.children().first(), view) << "behind every other child";
        EXPECT_EQ(view->geometry(), host.rect());
        EXPECT_TRUE(view->captionVisible());
        EXPECT_EQ(view->caption(), TestPatternSource::labelFor(1));

        host.show();
        capture.setRunning(true);
        ASSERT_TRUE(waitForShownFrames(*view, 1));
        world.settle(*capture.scoreboard());
        ASSERT_TRUE(waitForShownFrames(*view, 3));
        capture.videoCamera().waitForProcessing();
        ASSERT_TRUE(waitForShownFrames(*view, 1));
        const QImage shot = host.grab().toImage();
        // For a look by eye: VARDLO_RENDER_DIR=/some/dir.
        if (const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR"); !dir.isEmpty())
            shot.save(dir + QStringLiteral("/capture_preview.png"));
        capture.setRunning(false);

        // The 16:9 picture fills the 16:9 host, the board's colours where its rendering puts them.
        const QImage rendering = capture.scoreboard()->dynamicElement()->lastRendering();
        ASSERT_EQ(rendering.size(), QSize(1280, 720));
        const QRect board = inkBounds(rendering, 250);
        ASSERT_FALSE(board.isEmpty());
        double difference = 0;
        int count = 0;
        for (int y = board.top(); y <= board.bottom(); y += 3)
            for (int x = board.left(); x <= board.right(); x += 3) {
                const QColor drawn = rendering.pixelColor(x, y);
                if (drawn.alpha() != 255) continue;
                const QColor seen = shot.pixelColor(int(x * 0.75), int(y * 0.75));
                difference += std::abs(drawn.red() - seen.red()) + std::abs(drawn.green() - seen.green()) +
                              std::abs(drawn.blue() - seen.blue());
                count += 3;
            }
        ASSERT_GT(count, 300);
        EXPECT_LT(difference / count, 20.0);

        host.resize(640, 480);
        EXPECT_EQ(view->geometry(), host.rect()) << "follows the host";
        const QRect picture = FramePreviewWidget::pictureRect(QSize(1280, 720), host.size(),
                                                              FramePreviewWidget::FillMode::PreserveAspectRatio);
        EXPECT_EQ(picture, QRect(0, 60, 640, 360)) << "whole and in its own shape";

        QWidget other;
        capture.setPreView(&other);
        EXPECT_EQ(view->parentWidget(), &other);
        capture.setPreView(&host);
    }
    bool previewLeft = true;
    for (QObject* child : host.children())
        if (qobject_cast<CameraPreviewView*>(child)) previewLeft = false;
    EXPECT_TRUE(previewLeft);
    EXPECT_EQ(host.children().size(), 1) << "the button stays";
}

// A camera switch hides behind the last picture for a moment and goes to
// the second device; switching to the camera in use does nothing.
TEST(TQVideoCapturePreview, CameraSwitchCoversTheHostAndChangesTheDevice) {
    CaptureWorld world;
    QWidget host;
    host.resize(640, 360);
    TQVideoCapture capture(world.configuration, world.captureServices());
    capture.setPreView(&host);
    host.show();
    capture.setRunning(true);
    ASSERT_TRUE(waitForShownFrames(*capture.cameraPreviewView(), 2));

    capture.setCaptureDevicePosition(1);
    EXPECT_TRUE(coverLabels(host).empty()) << "the camera in use: nothing happens";

    capture.setCaptureDevicePosition(2);
    ASSERT_EQ(coverLabels(host).size(), 1u);
    ASSERT_TRUE(event_loop::runUntil([&] { return capture.captureDevicePosition() == 2; }));
    EXPECT_EQ(host.children().last(), coverLabels(host).front()) << "on top";
    EXPECT_EQ(capture.cameraPreviewView()->caption(), TestPatternSource::labelFor(2));
    EXPECT_EQ(capture.cameraControls().camera(), &capture.videoCamera().inputCamera());
    ASSERT_TRUE(waitForShownFrames(*capture.cameraPreviewView(), 2)) << "pictures from the new camera";

    world.scheduler.advance(0.3);
    deleteLaterNow();
    EXPECT_TRUE(coverLabels(host).empty());

    capture.toggleCamera();
    ASSERT_TRUE(event_loop::runUntil([&] { return capture.captureDevicePosition() == 1; }));
    world.scheduler.advance(0.3);
    deleteLaterNow();
    EXPECT_TRUE(coverLabels(host).empty());
    capture.setRunning(false);
}

// A camera that cannot be used gives the test pattern, and the preview says why.
TEST(TQVideoCapturePreview, UnusableCameraChoiceIsExplainedInThePreview) {
    CaptureWorld world;
    QTemporaryDir dir;
    const QString missing = dir.filePath("no-such-movie.mp4");
    const QString deviceDir = dir.path();  // no /dev/video nodes here
    TQVideoCapture capture(world.configuration, world.captureServices([missing, deviceDir] {
        return CameraDevices::discover(CameraSelection::parse(missing), deviceDir);
    }));
    ASSERT_TRUE(waitForFirstCamera(capture));
    EXPECT_TRUE(capture.videoCamera().isTestPattern());
    const QString caption = capture.cameraPreviewView()->caption();
    EXPECT_TRUE(caption.contains(QStringLiteral("test pattern"))) << caption.toStdString();
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_EQ(caption, capture.videoCamera().devicesWarning());
}

// In the background the camera's pictures are dropped; back in front they flow again.
TEST(TQVideoCapturePreview, BackgroundPausesThePictures) {
    CaptureWorld world;
    TQVideoCapture capture(world.configuration, world.captureServices());
    auto picture = std::make_shared<VideoFrame>(1280, 720);
    picture->fill(100, 128, 128);
    capture.didEnterBackground();
    EXPECT_TRUE(capture.videoCamera().capturePaused());
    capture.videoCamera().pushFrame(picture);
    capture.videoCamera().waitForProcessing();
    EXPECT_EQ(capture.videoCamera().processedFrameCount(), 0);
    capture.didBecomeActive();
    capture.videoCamera().pushFrame(picture);
    capture.videoCamera().waitForProcessing();
    EXPECT_EQ(capture.videoCamera().processedFrameCount(), 1);
}

// A picture chain that hangs (a writer or a stream that stops answering) does
// not hold the GUI thread as the application goes to the background: the wait
// gives up after the bound and says so in the log; the camera is paused.
TEST(TQVideoCapturePreview, BackgroundGivesUpOnAPictureChainThatHangs) {
    struct HangingDelegate final : TQVideoCaptureDelegate {
        std::shared_ptr<HangingLatch> hang = std::make_shared<HangingLatch>();
        void willOutputSampleBuffer(const VideoFramePtr&) override { hang->wait(); }
    } delegate;
    CaptureWorld world;
    TQVideoCapture capture(world.configuration, world.captureServices());
    capture.setDelegate(&delegate);
    auto picture = std::make_shared<VideoFrame>(1280, 720);
    picture->fill(100, 128, 128);
    capture.videoCamera().pushFrame(picture);
    ASSERT_TRUE(delegate.hang->waitEntered());
    LogLines warnings("the picture chain did not answer within");

    capture.didEnterBackground();
    EXPECT_FALSE(delegate.hang->forced()) << "the GUI thread waited for the hung chain";
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_TRUE(capture.videoCamera().capturePaused());
    delegate.hang->release();
    capture.videoCamera().waitForProcessing();
    capture.setDelegate(nullptr);
}

// The application's cameras follow VARDLO_CAMERA (the command line has no --camera here).
TEST(TQVideoCapturePreview, StandardCamerasFollowTheEnvironment) {
    const QByteArray saved = qgetenv("VARDLO_CAMERA");
    qputenv("VARDLO_CAMERA", "test");
    const CameraDevices test = TQVideoCaptureServices::standard().cameras();
    QTemporaryDir dir;
    qputenv("VARDLO_CAMERA", dir.filePath("missing.mp4").toUtf8());
    const CameraDevices missing = TQVideoCaptureServices::standard().cameras();
    if (saved.isEmpty()) qunsetenv("VARDLO_CAMERA");
    else qputenv("VARDLO_CAMERA", saved);

    ASSERT_TRUE(test.deviceForPosition(1).has_value());
    EXPECT_EQ(test.deviceForPosition(1)->kind(), CameraDevice::Kind::TestPattern);
    EXPECT_TRUE(test.warning().isEmpty());
    EXPECT_EQ(missing.deviceForPosition(1)->kind(), CameraDevice::Kind::TestPattern);
    EXPECT_FALSE(missing.warning().isEmpty());
}

// A tall window (a portrait monitor, a tiling window manager) when the board
// is made: the board still gets the wide canvas of the wide video, and its
// area for taps is where the preview shows it, as the preview's size changes.
TEST(TQVideoCapturePreview, BoardFollowsTheVideoAndItsAreaFollowsThePreview) {
    CaptureWorld world;
    world.orientation = 1;              // the window is taller than wide
    world.screen = QSizeF(1080, 1920);  // the primary screen, unused
    world.storage.setScoreboardLocation(ScoreboardLocation::BottomRight);
    TQVideoCapture capture(world.configuration, world.captureServices());
    ScoreboardBase* board = capture.scoreboard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(capture.currentOrientation(), 3);
    EXPECT_EQ(board->sbOrientation(), 3);
    EXPECT_EQ(board->scoreboardCanvasSize(), capture.canvasSize());
    EXPECT_EQ(board->dynamicElement()->frameSize(), capture.canvasSize());
    EXPECT_TRUE(board->getArea().isEmpty()) << "not on screen before it has a window";

    QWidget host;
    capture.setPreView(&host);
    host.show();
    const QRectF onCanvas = board->canvasScoreboardArea();
    ASSERT_FALSE(onCanvas.isEmpty());
    for (const QSize size : {QSize(600, 1000), QSize(1000, 400)}) {
        SCOPED_TRACE(size.width());
        host.resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(capture.cameraPreviewView()->size(), size);
        // The preview shows the canvas whole and centred: the board is where that puts it.
        const QRectF picture = BoardPlacement::aspectFit(QSizeF(capture.canvasSize()), QRectF(QPointF(0, 0), QSizeF(size)));
        const double r = picture.width() / capture.canvasSize().width();
        const QRectF expected(picture.x() + onCanvas.x() * r, picture.y() + onCanvas.y() * r, onCanvas.width() * r,
                              onCanvas.height() * r);
        const QRectF area = board->getArea();
        EXPECT_NEAR(area.x(), expected.x(), 1e-6);
        EXPECT_NEAR(area.y(), expected.y(), 1e-6);
        EXPECT_NEAR(area.width(), expected.width(), 1e-6);
        EXPECT_NEAR(area.height(), expected.height(), 1e-6);
    }
}
