// Cameras that cannot be opened, fail while running or are slow to open, seen
// from the video capture: what its delegate hears, what the preview says, and
// that the window's thread never waits for a camera.
#include "FakeCameraSource.h"
#include "VideoCaptureTestSupport.h"

#include "capture/CameraPreviewView.h"
#include "capture/CaptureMovieWriter.h"
#include "platform/AppPaths.h"
#include "platform/MainQueue.h"
#include "platform/camera/CameraSelection.h"
#include "platform/camera/TestPatternSource.h"
#include "support/EventLoopWait.h"
#include "support/HangingLatch.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace capture_test;

namespace {

class FailureListener : public TQVideoCaptureDelegate {
public:
    struct Report {
        QString message;
        bool testPatternOffered = false;
    };
    void tqVideoCaptureCameraFailed(const QString& message, bool testPatternOffered) override {
        reports.push_back({message, testPatternOffered});
    }
    void tqVideoCaptureMovieWasSaved(bool saved) override { saves.push_back(saved); }
    void willOutputSampleBuffer(const VideoFramePtr&) override { ++pictures; }
    std::vector<Report> reports;
    std::vector<bool> saves;
    std::atomic<int> pictures{0};
};

}  // namespace

// Whatever kept the camera from working, the delegate hears which camera and
// why, and the preview says the same. Where the test pattern already stands
// in, it is not offered again.
TEST(TQVideoCaptureCameraFailure, FailureIsToldToTheDelegateAndShownInThePreview) {
    QTemporaryDir dir;
    QFile notes(dir.filePath("notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a movie\n");
    notes.close();
    auto busy = std::make_shared<FakeCameraScript>();
    busy->openError = QStringLiteral("Device or resource busy");
    auto unplugged = std::make_shared<FakeCameraScript>();

    struct Case {
        const char* name;
        std::function<CameraDevices()> cameras;
        std::function<void()> afterStart;
        QStringList says;
        bool testPatternOffered;
    };
    const QString deviceDir = dir.path();
    const Case cases[] = {
        {"camera held by another program",
         [busy] { return CameraDevices({fakeCamera(busy, "Desk Cam", 1), CameraDevice::testPattern(2)}); },
         {}, {"Desk Cam", "Device or resource busy"}, true},
        {"camera unplugged while running",
         [unplugged] { return CameraDevices({fakeCamera(unplugged, "Desk Cam", 1), CameraDevice::testPattern(2)}); },
         [unplugged] { unplugged->failWhileRunning(QStringLiteral("The camera stopped delivering pictures")); },
         {"Desk Cam", "stopped delivering pictures"}, true},
        {"movie file that does not exist",
         [&] { return CameraDevices::discover(CameraSelection::parse(dir.filePath("match.mp4")), deviceDir); },
         {}, {"match.mp4", "No such movie file"}, false},
        {"file that is not a movie",
         [&] { return CameraDevices::discover(CameraSelection::parse(dir.filePath("notes.txt")), deviceDir); },
         {}, {"notes.txt", "cannot be opened"}, false},
        {"device node that does not exist",
         [&] { return CameraDevices::discover(CameraSelection(CameraSelection::Kind::Device, dir.filePath("video9")), deviceDir); },
         {}, {"video9", "does not exist"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureWorld world;
        TQVideoCapture capture(world.configuration, world.captureServices(c.cameras));
        FailureListener listener;
        capture.setDelegate(&listener);
        QWidget host;
        host.resize(320, 180);
        capture.setPreView(&host);
        capture.setRunning(true);
        if (c.afterStart) {
            ASSERT_TRUE(event_loop::runUntil([&] { return listener.pictures.load() > 0; }));
            c.afterStart();
        }
        ASSERT_TRUE(event_loop::runUntil([&] { return !listener.reports.empty(); })) << "nobody was told";
        const FailureListener::Report report = listener.reports.front();
        for (const QString& part : c.says)
            EXPECT_TRUE(report.message.contains(part)) << report.message.toStdString() << " lacks " << part.toStdString();
        EXPECT_EQ(report.testPatternOffered, c.testPatternOffered);
        EXPECT_TRUE(capture.cameraPreviewView()->captionVisible());
        EXPECT_EQ(capture.cameraPreviewView()->caption(), report.message) << "the preview says the same";
        capture.setRunning(false);
        capture.setDelegate(nullptr);
    }
}

// The test pattern offered in the failed camera's place is switched to and
// films; the preview stops showing the failure.
TEST(TQVideoCaptureCameraFailure, TestPatternReplacesTheFailedCamera) {
    CaptureWorld world;
    auto busy = std::make_shared<FakeCameraScript>();
    busy->openError = QStringLiteral("Device or resource busy");
    TQVideoCapture capture(world.configuration, world.captureServices([busy] {
        return CameraDevices({fakeCamera(busy, "Desk Cam", 1), CameraDevice::testPattern(0)});
    }));
    FailureListener listener;
    capture.setDelegate(&listener);
    capture.cameraPreviewView();
    capture.setRunning(true);
    ASSERT_TRUE(event_loop::runUntil([&] { return !listener.reports.empty(); }));
    EXPECT_FALSE(capture.cameraError().isEmpty());

    capture.useTestPattern();
    ASSERT_TRUE(event_loop::runUntil([&] { return capture.videoCamera().isTestPattern() && !capture.videoCamera().isSwitching(); }));
    EXPECT_EQ(capture.captureDevicePosition(), 1);
    EXPECT_TRUE(capture.cameraError().isEmpty());
    EXPECT_EQ(capture.cameraPreviewView()->caption(), TestPatternSource::labelFor(1));
    EXPECT_EQ(capture.cameraControls().camera(), &capture.videoCamera().inputCamera());
    const int before = listener.pictures.load();
    EXPECT_TRUE(event_loop::runUntil([&] { return listener.pictures.load() > before + 2; })) << "the test pattern films";
    capture.setRunning(false);
    capture.setDelegate(nullptr);
}

// A camera that takes its time to open holds up neither the start nor a
// camera switch: the window's queue goes on while the opening waits, and the
// switch's cover stays until the new camera is in use.
TEST(TQVideoCaptureCameraFailure, SlowCameraNeverHoldsUpTheWindowsThread) {
    CaptureWorld world;
    auto slow = std::make_shared<FakeCameraScript>();
    auto slowFront = std::make_shared<FakeCameraScript>();
    TQVideoCapture capture(world.configuration, world.captureServices([slow, slowFront] {
        return CameraDevices({fakeCamera(slow, "Slow Cam", 1), fakeCamera(slowFront, "Slow Front", 2)});
    }));
    FailureListener listener;
    capture.setDelegate(&listener);
    QWidget host;
    host.resize(320, 180);
    capture.setPreView(&host);
    host.show();

    slow->holdOpening();
    capture.setRunning(true);
    // The camera's own queue starts opening when it gets to it; once it has, the
    // window's thread goes on running queued calls while the opening is held.
    ASSERT_TRUE(event_loop::runUntil(
        [&] { return slow->openingStarted() && capture.videoCamera().cameraLabel() == QStringLiteral("Slow Cam"); }));
    // Sound asked for meanwhile (a recording starting) waits for the opening
    // on the camera's queue, not on the window's thread.
    capture.videoCamera().addAudioInputsAndOutputs();
    bool queuedCallRan = false;
    MainQueue::async([&] { queuedCallRan = true; });
    ASSERT_TRUE(event_loop::runUntil([&] { return queuedCallRan; }));
    EXPECT_EQ(slow->openedCount(), 0) << "the queued call ran while the camera was still opening";
    slow->releaseOpening();
    ASSERT_TRUE(event_loop::runUntil([&] { return listener.pictures.load() > 0; }));

    slowFront->holdOpening();
    capture.setCaptureDevicePosition(2);
    queuedCallRan = false;
    MainQueue::async([&] { queuedCallRan = true; });
    ASSERT_TRUE(event_loop::runUntil([&] { return queuedCallRan && slowFront->openingStarted(); }));
    EXPECT_EQ(slowFront->openedCount(), 0);
    EXPECT_EQ(capture.captureDevicePosition(), 1) << "the old camera until the new one is open";
    ASSERT_EQ(coverLabels(host).size(), 1u);
    world.scheduler.advance(0.3);
    deleteLaterNow();
    EXPECT_EQ(coverLabels(host).size(), 1u) << "the cover waits for the new camera";

    slowFront->releaseOpening();
    ASSERT_TRUE(event_loop::runUntil([&] { return capture.captureDevicePosition() == 2; }));
    deleteLaterNow();
    EXPECT_TRUE(coverLabels(host).empty());
    EXPECT_EQ(capture.cameraControls().camera(), &capture.videoCamera().inputCamera());
    EXPECT_TRUE(listener.reports.empty());
    capture.setRunning(false);
    capture.setDelegate(nullptr);
}

// The first camera is made on the camera queue: a device scan, an opening and
// a format query that hang leave the window painting from the capture's start
// on (a timer on the window's thread keeps firing, counted here), and the
// camera films once the device answers.
TEST(TQVideoCaptureCameraFailure, HungScanOpeningAndFormatQueryNeverHoldTheWindowFromTheStart) {
    CaptureWorld world;
    int ticks = 0;
    QTimer paint;
    paint.setInterval(5);
    QObject::connect(&paint, &QTimer::timeout, [&] { ++ticks; });
    paint.start();
    auto scanHang = std::make_shared<HangingLatch>();
    auto openHang = std::make_shared<HangingLatch>();
    auto script = std::make_shared<FakeCameraScript>();
    script->formatsHang = std::make_shared<HangingLatch>();
    const auto hungCamera = [openHang, script] {
        return CameraDevice::custom("Hung Cam", 1, [openHang, script] {
            openHang->wait();
            return std::make_unique<FakeCameraSource>(script, "Hung Cam", 1);
        });
    };
    TQVideoCapture capture(world.configuration, world.captureServices([scanHang, hungCamera] {
        scanHang->wait();
        return CameraDevices({hungCamera(), CameraDevice::testPattern(2)});
    }));
    FailureListener listener;
    capture.setDelegate(&listener);
    QWidget host;
    host.resize(320, 180);
    capture.setPreView(&host);
    host.show();
    capture.setRunning(true);

    const auto keepsPainting = [&](HangingLatch& hang) {
        EXPECT_TRUE(hang.waitEntered());
        const int before = ticks;
        EXPECT_TRUE(event_loop::runUntil([&] { return ticks >= before + 3; })) << "the window stopped painting";
        EXPECT_TRUE(capture.videoCamera().isOpening());
        EXPECT_FALSE(hang.forced()) << "the window's thread waited for the device";
        hang.release();
    };
    {
        SCOPED_TRACE("device scan");
        keepsPainting(*scanHang);
    }
    {
        SCOPED_TRACE("opening");
        keepsPainting(*openHang);
    }
    {
        SCOPED_TRACE("format query");
        keepsPainting(*script->formatsHang);
    }
    ASSERT_TRUE(event_loop::runUntil([&] { return !capture.videoCamera().isOpening(); })) << "the camera is taken";
    ASSERT_TRUE(event_loop::runUntil([&] { return listener.pictures.load() > 0; })) << "the camera films";
    EXPECT_EQ(capture.videoCamera().cameraLabel(), QStringLiteral("Hung Cam"));
    EXPECT_EQ(capture.cameraControls().camera(), &capture.videoCamera().inputCamera());
    EXPECT_TRUE(listener.reports.empty());
    capture.setRunning(false);
    capture.setDelegate(nullptr);
}

// A recording made while the camera gives no pictures is no video: it is
// reported as not saved, the HUD says why, and no empty movie is left behind.
TEST(TQVideoCaptureCameraFailure, RecordingWithoutPicturesIsNotSaved) {
    CaptureWorld world;
    auto dark = std::make_shared<FakeCameraScript>();
    dark->deliverPictures = false;
    TQVideoCapture capture(world.configuration, world.captureServices([dark] {
        return CameraDevices({fakeCamera(dark, "Dark Cam", 1), CameraDevice::testPattern(2)});
    }));
    FailureListener listener;
    capture.setDelegate(&listener);
    const QStringList before = QDir(AppPaths::documentsDir()).entryList({"*.mp4"}, QDir::Files);
    capture.setRunning(true);
    ASSERT_TRUE(event_loop::runUntil([&] { return dark->openedCount() > 0; }));
    capture.setMovieWriterStatus(TQMovieWriterStatus::Recording);
    capture.setMovieWriterStatus(TQMovieWriterStatus::Stopped);
    ASSERT_TRUE(event_loop::runUntil([&] { return !listener.saves.empty(); })) << "the save never ended";
    EXPECT_EQ(listener.saves, std::vector<bool>{false});
    const ProgressHud::State& hud = capture.recordingControl().progressHud().state();
    EXPECT_EQ(hud.label, QStringLiteral("Video Not Saved"));
    EXPECT_NE(hud.label, QStringLiteral("Video saved to Photos library"));
    EXPECT_EQ(QDir(AppPaths::documentsDir()).entryList({"*.mp4"}, QDir::Files), before) << "no empty movie left";
    EXPECT_TRUE(capture.movieWriterIsSet()) << "the next recording has its writer";
    capture.setRunning(false);
    capture.setDelegate(nullptr);
}
