// The board editor as a user meets it on the camera screen while recording:
// a right-click on the board in the preview opens it, a score and the period
// are typed, Enter is Done, and the movie's board shows the new values.
// The camera is the test pattern stepped by the test, so the machine's speed
// decides nothing.
#include "app/LiveStreamAccount.h"
#include "app/TQAlert.h"
#include "capture/CaptureMovieWriter.h"
#include "capture/CaptureVideoCamera.h"
#include "capture/TQVideoCapture.h"
#include "editors/EditScoreboardWidget.h"
#include "editors/EditorsHost.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "main_screen/MainViewController.h"
#include "main_screen/UIEngine.h"
#include "platform/MediaStore.h"
#include "platform/NotificationCenter.h"
#include "platform/SecretStore.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "support/MovieReader.h"
#include "support/RecordingAlertPresenter.h"
#include "support/TestPatternFeed.h"

#include "EditScoreboardTestSupport.h"
#include "support/WindowActivation.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The stop wait below uses three times this bound, since it only processes events and does not
// step the feed.
constexpr int kWaitMs = 20000;  // only an upper bound: a slow machine takes longer, never fails

// A remote that never reports a connection; it keeps each sendStatus call as "code:value", and
// after stopRecord the test waits for "10:0" or "11:0" in that list before it reads the media
// library.
struct SilentRemote final : MainScreenRemote {
    QStringList statuses;
    bool isConnectedToRemote() const override { return false; }
    bool remoteConnectionComplete() const override { return false; }
    bool remoteResponseExpected() const override { return false; }
    void setRemoteResponseExpected(bool) override {}
    void sendStatus(int64_t code, int64_t value) override { statuses << QStringLiteral("%1:%2").arg(code).arg(value); }
    void sendResponse(int64_t, int64_t) override {}
    void turnQuovantRemoteOn(bool) override {}
};

// Mean difference per channel between two pictures over the board's opaque pixels.
double boardDifference(const QImage& got, const QImage& rendering, const QRect& board) {
    // Samples every second pixel in each direction and skips any pixel the rendering does not
    // cover fully. Each sample adds three channel differences, so one sample off by (10, 0, 20)
    // gives 30 / 3 = 10. With no opaque sample the result is 1e9, which fails every
    // below-threshold check.
    double sum = 0;
    int64_t count = 0;
    for (int y = board.top(); y <= board.bottom(); y += 2)
        for (int x = board.left(); x <= board.right(); x += 2) {
            if (qAlpha(rendering.pixel(x, y)) != 255) continue;
            const QRgb p = got.pixel(x, y), q = rendering.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            count += 3;
        }
    return count ? sum / double(count) : 1e9;
}
}  // namespace

TEST(EditorOnTheRecordingScreen, AScoreTypedIntoTheEditorIsInTheRecordedMovie) {
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    defaults.setBool("ShowStopConfirmationKey", false);
    defaults.setBool("SettingsSoundEffects2Key", false);
    defaults.setBool("SettingsLiveStreamIsOnKey", false);
    defaults.setBool("SettingsShowScoreboardKey", true);
    // The movie is found afterwards by this album name, so it must match the fetch at the end.
    defaults.setString("SettingsAlbumName", "Editor Test");
    SBStorage& board = SBStorage::getInstance();
    board.setStyle(SBStyle::Flipboard);
    // Scores 3:1 and period 1 differ from the 42 and 4 typed later, so the store and the board can
    // show the edit.
    board.setHomeScore(3);
    board.setAwayScore(1);
    board.setPeriod(1);

    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    // The unique_ptr serves as a scope guard: its deleter clears the alert presenter whenever the
    // test leaves, including an early return from a failed ASSERT.
    const std::unique_ptr<RecordingAlertPresenter, void (*)(RecordingAlertPresenter*)> presenterReset(
        &alerts, [](RecordingAlertPresenter*) { TQAlert::setPresenter(nullptr); });
    NotificationCenter& center = NotificationCenter::defaultCenter();
    UIEngine ui(center, nullptr);
    SilentRemote remote;
    TestPatternFeed feed;
    const ImageStore images = ImageStore::standard();
    std::unique_ptr<MainViewController> screen;
    QPointer<CameraScreenView> view;
    // Set inside makeSession when the screen asks for a session; the launch wait below also waits
    // for it to be non-null.
    MainScreenLiveSession* session = nullptr;  // owned by the screen
    // The host finds the board through the screen, and gets null until the screen exists and has
    // one.
    EditorsHost host(EditorsHost::Dependencies{board, settings, center, images, Scheduler::main(),
                                               [&screen] { return screen ? screen->scoreboard() : nullptr; }});

    MainViewController::Services services;
    services.remote = &remote;
    services.boardControls = &host;
    // Dereferences screen and view, so it depends on being called only after both are assigned
    // below.
    services.makeSession = [&](const LiveStreamAccount& account) -> std::unique_ptr<MainScreenSession> {
        TQLiveSessionServices live;
        live.makeVideoCapture = [&](TQLiveVideoConfiguration& configuration) {
            TQVideoCaptureServices capture = TQVideoCaptureServices::standard();
            // The only camera is the test pattern's first device, so every picture comes from the
            // feed that this test steps.
            capture.cameras = [&feed] { return CameraDevices({feed.device(1)}); };
            return std::make_unique<TQVideoCapture>(configuration, std::move(capture));
        };
        auto made = MainScreenLiveSession::make(account, settings, *screen, view.data(), std::move(live));
        session = made.get();
        return made;
    };
    screen = std::make_unique<MainViewController>(settings, board, SecretStore::shared(), ui, Scheduler::main(),
                                                  services);
    auto ownedView = std::make_unique<CameraScreenView>(*screen, ui, Scheduler::main());
    view = ownedView.get();
    host.setCameraScreen(view);
    view->resize(1280, 720);
    view->show();
    screen->viewDidLoad();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete() && session; }, kWaitMs));
    TQVideoCapture& capture = session->session().videoCaptureSource();
    capture.videoCamera().waitForCameraQueue();

    // Each picture goes through the chain, and into the movie while one is being
    // written, before the next is handed over.
    const auto step = [&](double seconds) {
        return feed.playTo(feed.time() + seconds, [&] {
            capture.videoCamera().waitForProcessing();
            if (capture.movieWriterIsSet())
                if (const auto writer = capture.movieWriter()) writer->waitUntilQueueIsEmpty();
            QCoreApplication::processEvents();
        });
    };
    ASSERT_TRUE(step(0.5));
    screen->toggleStartRecordingFromUI();
    // Each poll steps one picture (1/30 s), so the feed keeps moving while the recording is
    // starting.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            step(1.0 / 30);
            return screen->videoRecordingIsActive();
        },
        kWaitMs));
    ASSERT_TRUE(step(1.0));
    ASSERT_NE(screen->scoreboard(), nullptr);
    // The board's rendering before the edit; the pixel checks at the end compare the movie against
    // it.
    const QImage before = screen->scoreboard()->dynamicElement()->lastRendering();

    // Right-click the board where the preview shows it.
    const QRectF area = screen->boardArea();
    ASSERT_FALSE(area.isEmpty());
    const QPoint onBoard = area.center().toPoint();
    // The event carries the point both in view coordinates and in global coordinates; sendEvent
    // delivers it at once.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onBoard, view->mapToGlobal(onBoard));
    QCoreApplication::sendEvent(view.data(), &rightClick);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.editor() != nullptr; }, kWaitMs)) << "the editor opened";
    EditScoreboardWidget* editor = host.editor();
    const auto field = [&](BoardNumberField f) {
        return editor->findChild<QLineEdit*>(QStringLiteral("number%1").arg(static_cast<int>(f)));
    };
    QLineEdit* home = field(BoardNumberField::HomeScore);
    QLineEdit* period = field(BoardNumberField::Period);
    ASSERT_TRUE(home && period);
    // Typed keys reach the editor only while it is the active window.
    ASSERT_TRUE(WindowActivation::activate(editor));
    // Select a field's number, type over it, go to the next; Enter is Done.
    QTest::mouseDClick(home, Qt::LeftButton);
    home->selectAll();
    QTest::keyClicks(home, "42");
    QTest::mouseDClick(period, Qt::LeftButton);
    period->selectAll();
    QTest::keyClicks(period, "4");
    QTest::keyClick(period, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.editor() == nullptr; }, kWaitMs)) << "Done closed the editor";
    // Once the editor has closed, the store already holds both typed values.
    EXPECT_EQ(board.homeScore(), 42);
    EXPECT_EQ(board.period(), 4);

    // Let the board redraw, then record a second more and stop.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            step(1.0 / 30);
            return screen->scoreboard()->dynamicElement()->lastRendering() != before;
        },
        kWaitMs));
    ASSERT_TRUE(step(1.0));
    const QImage after = screen->scoreboard()->dynamicElement()->lastRendering();
    screen->stopRecord();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::processEvents();
            return remote.statuses.contains("10:0") || remote.statuses.contains("11:0");
        },
        kWaitMs * 3));

    // Exactly one album with this title and one movie in it are required; any other album or asset
    // there fails these checks.
    MediaStore& library = MediaStore::sharedLibrary();
    const auto albums = library.fetchAlbumsWithTitle("Editor Test");
    ASSERT_EQ(albums.size(), 1u);
    const auto movies = library.fetchAssetsInAlbum(albums[0].identifier);
    ASSERT_EQ(movies.size(), 1u);
    const QString path = library.filePath(movies[0]);
    const MovieReader::Movie movie = MovieReader::read(path);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_GT(movie.pictures.size(), 40u);

    // The first picture shows the board as it was; the last, the edited board.
    const QImage first = MovieReader::decodePicture(path, 5);
    const QImage last = MovieReader::decodePicture(path, int(movie.pictures.size()) - 3);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull());
    ASSERT_EQ(last.size(), after.size());
    // The bounding rectangle of all pixels that differ between the two renderings. For example,
    // changes at (10, 4) and (30, 9) give x 10–30 and y 4–9. The checks look only there, so parts
    // of the board that did not change cannot mask the edit.
    QRect changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty()) << "the edited board looks different";
    // The last picture must be close to the edited board and far from the old one, while the first
    // picture must be close to the old board.
    EXPECT_LT(boardDifference(last, after, changed), 10.0) << "the movie's last picture has the edited board";
    EXPECT_GT(boardDifference(last, before, changed), 20.0) << "and not the old one";
    EXPECT_LT(boardDifference(first, before, changed), 10.0) << "its first picture the board as it was";
}
