// The camera screen over the real capture, fed by the test pattern one
// picture at a time: a click on the board shows in the next recorded
// picture, a photo lands in the album, Ctrl+wheel zooms the camera and not
// the board, and a highlight becomes a clip.
#include "FedCamera.h"

#include "app/LiveStreamAccount.h"
#include "capture/CaptureVideoCamera.h"
#include "capture/CaptureMovieWriter.h"
#include "capture/TQVideoCapture.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "platform/MediaStore.h"
#include "platform/camera/TestPattern.h"
#include "platform/frames/CropFilter.h"
#include "platform/frames/FrameTarget.h"
#include "platform/frames/VideoFrame.h"
#include "scoreboard/ScoreboardBase.h"
#include "support/MovieReader.h"
#include "support/TestPatternFeed.h"

#include <QImageReader>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>

namespace {
constexpr int kWaitMs = 30000;  // generous: a slow machine must not fail, only take longer

// The last composite handed to the movie writer and the stream.
struct LastComposite final : FrameTarget {
    std::mutex mutex;
    QImage image;
    bool collecting = false;
    std::vector<QImage> collected;
    void newFrame(const VideoFramePtr& frame, int) override {
        if (!frame) return;
        QImage converted = frame->toImage().convertToFormat(QImage::Format_RGB32);
        std::lock_guard lock(mutex);
        if (collecting) collected.push_back(converted);
        image = std::move(converted);
    }
    QImage take() {
        std::lock_guard lock(mutex);
        return image;
    }
    void collect(bool on) {
        std::lock_guard lock(mutex);
        collecting = on;
    }
};

// Mean absolute difference per colour channel inside `r`.
double meanDifference(const QImage& a, const QImage& b, const QRect& r) {
    if (a.size() != b.size() || r.isEmpty()) return 255;
    double sum = 0;
    int64_t count = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            count += 3;
        }
    return count ? sum / double(count) : 255;
}

// How many sampled pixels inside `r` changed by more than `levels` in some channel.
int strongChanges(const QImage& a, const QImage& b, const QRect& r, int levels) {
    int changed = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > levels || std::abs(qGreen(p) - qGreen(q)) > levels ||
                std::abs(qBlue(p) - qBlue(q)) > levels)
                ++changed;
        }
    return changed;
}

std::vector<MediaAsset> albumAssets(MediaStore& library, const QString& title) {
    const auto albums = library.fetchAlbumsWithTitle(title);
    return albums.empty() ? std::vector<MediaAsset>{} : library.fetchAssetsInAlbum(albums.front().identifier);
}

// The assets of that album that are not among `before`.
std::vector<MediaAsset> assetsAdded(MediaStore& library, const QString& title, const std::vector<MediaAsset>& before) {
    std::vector<MediaAsset> added;
    for (const MediaAsset& asset : albumAssets(library, title))
        if (std::none_of(before.begin(), before.end(),
                         [&](const MediaAsset& old) { return old.identifier == asset.identifier; }))
            added.push_back(asset);
    return added;
}
}  // namespace

TEST(CameraScreenGesturesEndToEnd, ClickPhotoZoomAndHighlightOnARunningCamera) {
    useMemorySecretStore();
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    defaults.setBool("ShowStopConfirmationKey", false);
    defaults.setBool("SettingsSoundEffects2Key", false);
    defaults.setBool("SettingsLiveStreamIsOnKey", false);
    defaults.setBool("SettingsShowScoreboardKey", true);
    defaults.setString("SettingsAlbumName", "Gestures Test");
    defaults.setString("SettingsHighlightsAlbumName", "Gestures Highlights");

    NotificationCenter center;
    UIEngine ui(center, nullptr);
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    FakeRemote remote;
    FedCamera camera;
    TestPatternFeed& feed = camera.feed;
    TQVideoCapture*& capture = camera.capture;
    std::unique_ptr<MainViewController> screen;
    std::unique_ptr<CameraScreenView> view;
    MainViewController::Services services;
    services.remote = &remote;
    services.makeSession = camera.sessionMaker(settings, screen, view);
    screen = std::make_unique<MainViewController>(settings, SBStorage::getInstance(), SecretStore::shared(), ui,
                                                  Scheduler::main(), services);
    view = std::make_unique<CameraScreenView>(*screen, ui, Scheduler::main());
    // The window has the recording's shape.
    view->resize(1280, 720);
    view->show();
    QApplication::setActiveWindow(view.get());

    screen->viewDidLoad();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete() && capture; }, kWaitMs));
    capture->videoCamera().waitForCameraQueue();
    QCoreApplication::processEvents();
    ScoreboardBase* board = capture->scoreboard();
    ASSERT_NE(board, nullptr);
    const QSize canvas = capture->canvasSize();
    ASSERT_FALSE(canvas.isEmpty());
    auto composites = std::make_shared<LastComposite>();
    const auto watchOutput = [&] { capture->output()->addTarget(composites, 0); };
    watchOutput();

    const auto play = [&](int pictures) { return camera.play(pictures); };
    ASSERT_TRUE(play(20));
    const QRect boardOnCanvas = board->canvasScoreboardArea().toAlignedRect().intersected(QRect(QPoint(0, 0), canvas));
    ASSERT_FALSE(boardOnCanvas.isEmpty());

    // ---- A photo: a JPEG of the composite, board included, at the recording size.
    MediaStore& library = MediaStore::sharedLibrary();
    // The library outlives the test (a repeated run finds the earlier files there).
    const auto photosBefore = albumAssets(library, "Gestures Test");
    const auto highlightsBefore = albumAssets(library, "Gestures Highlights");
    const auto newPhotos = [&] { return assetsAdded(library, "Gestures Test", photosBefore); };
    const auto newHighlights = [&] { return assetsAdded(library, "Gestures Highlights", highlightsBefore); };
    composites->collect(true);
    {
        // The still waits for a picture: the feed delivers meanwhile, each
        // picture through the chain before the next (a picture that comes
        // while the last is still processed is dropped), until the key's
        // work is done.
        std::atomic<bool> taken = false;
        auto stepping = std::async(std::launch::async, [&] {
            while (!taken && feed.step()) capture->videoCamera().waitForProcessing();
        });
        QTest::keyClick(view.get(), Qt::Key_P);
        taken = true;
        stepping.wait();
    }
    capture->videoCamera().waitForProcessing();
    composites->collect(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return newPhotos().size() == 1; }, kWaitMs))
        << (alerts.toasts().empty() ? std::string() : alerts.toasts().back().message.toStdString());
    const QString photoPath = library.filePath(newPhotos().front());
    EXPECT_EQ(QImageReader(photoPath).format(), "jpeg");
    const QImage photo = QImage(photoPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(photo.size(), canvas);
    // It is one of the composites the writer was handed then, up to the JPEG's loss.
    double closest = 255;
    for (const QImage& composite : composites->collected)
        closest = std::min(closest, meanDifference(photo, composite, QRect(QPoint(0, 0), canvas)));
    EXPECT_LT(closest, 4.0);
    composites->collected.clear();

    // ---- Ctrl+wheel zooms the camera; the board keeps its place and size.
    const auto plain = [&] {
        // The flash pictures are left out of comparisons.
        while (TestPattern::isFlashFrame(feed.nextFrameIndex() - 1, 30)) play(1);
        return composites->take();
    };
    ASSERT_TRUE(play(2));
    const QImage beforeZoom = plain();
    const double zoomBefore = capture->zoomScale();
    const QPointF middle(640, 200);
    for (int i = 0; i < 4; ++i) {
        QWheelEvent notch(middle, view->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &notch);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return capture->zoomScale() > 1.4; }, kWaitMs)) << capture->zoomScale();
    EXPECT_DOUBLE_EQ(zoomBefore, 1.0);
    // The picture around the board is zoomed.
    QImage afterZoom = plain();
    const QRect picture(0, 0, canvas.width(), canvas.height() / 2);
    for (int i = 0; i < 60 && meanDifference(beforeZoom, afterZoom, picture) < 5; ++i) {
        play(1);
        afterZoom = plain();
    }
    EXPECT_GT(meanDifference(beforeZoom, afterZoom, picture), 5.0);
    EXPECT_EQ(board->canvasScoreboardArea().toAlignedRect().intersected(QRect(QPoint(0, 0), canvas)), boardOnCanvas);

    // ---- Recording: a click on the board's right half shows in the next recorded picture.
    settings.setHighlightsMode(HighlightsMode::SaveAfter);
    settings.setHighlightsPromptForDurationIsOn(false);
    settings.setHighlightsClipDuration(2);
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->videoRecordingIsActive(); }, kWaitMs));
    watchOutput();
    ASSERT_TRUE(play(30));
    // The pictures just before and just after the click are no flash pictures.
    while (TestPattern::isFlashFrame(feed.nextFrameIndex(), 30) || TestPattern::isFlashFrame(feed.nextFrameIndex() - 1, 30))
        play(1);
    const QImage beforeClick = composites->take();
    const int64_t homeBefore = board->homeScore();
    const QRectF area = screen->boardArea();
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(int(area.right()) - 10, int(area.center().y())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->homeScore() == homeBefore + 1; }, kWaitMs));
    EXPECT_TRUE(remote.statuses.contains(QStringLiteral("0:%1").arg(homeBefore + 1)));
    ASSERT_TRUE(play(1));
    const QImage afterClick = composites->take();
    // The next picture already shows the new score: a digit of the board changed.
    EXPECT_GT(strongChanges(beforeClick, afterClick, boardOnCanvas, 60), 100);

    // ---- A highlight asked with its key becomes a clip in the highlights album
    // once the recording is saved. It is asked where its start falls on a
    // whole second, so the clip ends at the moment it was asked.
    constexpr double kClip = 2;
    const double frame = 1.0 / 30;
    const auto playToAWholeSecondStart = [&] {
        for (int i = 0; i < 40; ++i) {
            const double t = capture->movieDuration();
            const double end = std::ceil(t - kClip) + kClip;
            if (t > kClip && end - t >= 0 && end - t < frame / 2) return true;
            if (!play(1)) return false;
        }
        return false;
    };
    // Decoded: pictures times their length.
    const auto clipSeconds = [&](const MediaAsset& asset) {
        const MovieReader::Movie clip = MovieReader::read(library.filePath(asset), true);
        EXPECT_TRUE(clip.error.isEmpty()) << clip.error.toStdString();
        return double(clip.pictures.size()) * frame;
    };
    ASSERT_TRUE(play(60));
    ASSERT_TRUE(playToAWholeSecondStart());
    QTest::keyClick(view.get(), Qt::Key_H);
    ASSERT_TRUE(play(30));
    screen->stopRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return remote.statuses.contains("10:0") || remote.statuses.contains("11:0"); },
                                kWaitMs * 3));
    EXPECT_TRUE(remote.statuses.contains("10:0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newHighlights().size() == 1; }, kWaitMs * 2));
    // Noted clips run from a quarter second after their start.
    const QString noted = newHighlights().front().identifier;
    EXPECT_NEAR(clipSeconds(newHighlights().front()), kClip - 0.25, frame + 1e-6);

    // ---- "Save During": the clip is cut from the file being written as soon
    // as that file holds it, at its full length.
    settings.setHighlightsMode(HighlightsMode::SaveDuring);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->videoRecordingIsActive() && capture->readyToResumeRecording(); },
                                kWaitMs));
    remote.statuses.clear();
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->videoRecordingIsActive(); }, kWaitMs));
    ASSERT_TRUE(play(70));
    ASSERT_TRUE(playToAWholeSecondStart());
    QTest::keyClick(view.get(), Qt::Key_H);
    // The cut is asked for a tenth of a second later; the camera stands still
    // meanwhile, so a cut that does not wait for the file finds it short.
    // (Only the fault's showing depends on this pause, never the result.)
    QTest::qWait(300);
    // The file lags behind the camera (encoder, fragments): the camera goes on until the clip is there.
    for (int i = 0; i < 240 && newHighlights().size() < 2; ++i) ASSERT_TRUE(play(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return newHighlights().size() == 2; }, kWaitMs * 2));
    for (const MediaAsset& asset : newHighlights())
        if (asset.identifier != noted) {
            EXPECT_NEAR(clipSeconds(asset), kClip, frame + 1e-6);
        }
    screen->stopRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return remote.statuses.contains("10:0") || remote.statuses.contains("11:0"); },
                                kWaitMs * 3));

    view.reset();
    screen.reset();
    TQAlert::setPresenter(nullptr);
}
