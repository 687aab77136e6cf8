// The camera screen as a new user meets it, with the real capture, movie
// writer and streaming engine: record with a pause, find the movie in the
// album, then stream to a local nginx-rtmp and stop; and a disk that fills
// during a recording.
#include "MainScreenFakes.h"

#include "app/LiveStreamAccount.h"
#include "app/SettingsSnapshot.h"
#include "app/TQDisk.h"
#include "capture/TQUtils.h"
#include "capture/CameraPreviewView.h"
#include "capture/ProgressHudWidget.h"
#include "capture/TQVideoCapture.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "platform/AppPaths.h"
#include "platform/MediaStore.h"
#include "platform/frames/FramePreviewWidget.h"
#include "support/FileSizeLimit.h"
#include "support/MovieReader.h"
#include "support/NginxRtmpServer.h"
#include "support/SmallTmpfs.h"

#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <functional>
#include <optional>

namespace {
constexpr int kEndToEndWaitMs = 20000;  // generous: a slow machine must not fail, only take longer

// Lets real time pass with the event loop running.
void live(double seconds) {
    QTest::qWait(static_cast<int>(seconds * 1000));
}

// The real camera screen on the built-in test pattern, shown at 1280×720 and
// launched; alerts are recorded. `adjust` sets services beyond the common ones.
struct LiveCameraScreen {
    NotificationCenter center;
    UIEngine ui{center, nullptr};
    RecordingAlertPresenter alerts;
    FakeRemote remote;
    std::unique_ptr<MainViewController> screen;
    std::unique_ptr<CameraScreenView> view;

    explicit LiveCameraScreen(Settings& settings,
                              const std::function<void(MainViewController::Services&)>& adjust = {}) {
        TQAlert::setPresenter(&alerts);
        MainViewController::Services services;
        services.remote = &remote;
        services.makeSession = [this, &settings](const LiveStreamAccount& account) -> std::unique_ptr<MainScreenSession> {
            return MainScreenLiveSession::make(account, settings, *screen, view.get());
        };
        if (adjust) adjust(services);
        screen = std::make_unique<MainViewController>(settings, SBStorage::getInstance(), SecretStore::shared(), ui,
                                                      Scheduler::main(), services);
        view = std::make_unique<CameraScreenView>(*screen, ui, Scheduler::main());
        view->resize(1280, 720);
        view->show();
        screen->viewDidLoad();
    }
    ~LiveCameraScreen() {
        view.reset();
        screen.reset();
        TQAlert::setPresenter(nullptr);
    }
    LiveCameraScreen(const LiveCameraScreen&) = delete;
    LiveCameraScreen& operator=(const LiveCameraScreen&) = delete;

    // The launch completes without waiting for the camera.
    bool launched() const {
        return QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kEndToEndWaitMs);
    }
    // The record button starts a recording that the capture makes.
    bool recordingStarted() const {
        return QTest::qWaitFor([&] { return screen->videoRecordingIsActive(); }, kEndToEndWaitMs);
    }
    // Until the movie holds `seconds` of its own time: a busy machine only takes longer.
    bool recorded(double seconds) const {
        return QTest::qWaitFor([&] { return screen->movieWriterDuration() >= seconds; }, kEndToEndWaitMs * 3);
    }
    // The stamp of the camera's picture the preview shows: the pattern's own time line.
    std::optional<int64_t> shownPictureUs() const {
        const auto* preview = view->findChild<CameraPreviewView*>();
        if (!preview || !preview->picture().currentFrame()) return std::nullopt;
        return preview->picture().currentFrame()->ptsUs();
    }
    // The remote is told the recording ended, saved or not.
    bool recordingEnded() const {
        return QTest::qWaitFor([&] { return remote.statuses.contains("10:0") || remote.statuses.contains("11:0"); },
                               kEndToEndWaitMs * 3);
    }
};

// The defaults of a new user who turned the sounds off.
void storeQuietStart(UserDefaults& defaults, bool confirmStop) {
    defaults.setBool("ShowStopConfirmationKey", confirmStop);
    defaults.setBool("SettingsSoundEffects2Key", false);
    defaults.setBool("SettingsLiveStreamIsOnKey", false);
}

// Live streaming on, with an account of the local server that saves nothing to disk.
void storeLocalStream(UserDefaults& defaults, const NginxRtmpServer& nginx, const QString& key) {
    LiveStreamAccount account("Local");
    account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
    account.setStreamLink(nginx.rtmpUrl("live", QString()));
    account.key = key;
    account.addToLiveStreamAccounts(defaults, SecretStore::shared());
    defaults.setBool("SettingsLiveStreamIsOnKey", true);
    defaults.setBool("SettingsLiveStreamSaveToDiskKey", false);
}

// The movies of the one album of that title, by their paths.
std::vector<QString> albumMovies(const QString& title) {
    MediaStore& library = MediaStore::sharedLibrary();
    const auto albums = library.fetchAlbumsWithTitle(title);
    EXPECT_EQ(albums.size(), 1u) << title.toStdString();
    std::vector<QString> paths;
    if (albums.size() != 1) return paths;
    for (const MediaAsset& asset : library.fetchAssetsInAlbum(albums[0].identifier)) paths.push_back(library.filePath(asset));
    return paths;
}
}  // namespace

TEST(MainScreenEndToEnd, RecordWithAPauseFindTheMovieThenStreamToALocalServer) {
    qputenv("VARDLO_CAMERA", "test");
    useMemorySecretStore();
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    storeQuietStart(defaults, true);
    defaults.setBool("SettingsShowScoreboardKey", true);
    defaults.setString("SettingsAlbumName", "Vardlo Test");

    LiveCameraScreen camera(settings);
    RecordingAlertPresenter& alerts = camera.alerts;
    FakeRemote& remote = camera.remote;
    std::unique_ptr<MainViewController>& screen = camera.screen;
    std::unique_ptr<CameraScreenView>& view = camera.view;

    ASSERT_TRUE(camera.launched());

    // Record 6 s of movie with one 2 s pause, longer than the margin of the
    // movie's length. The stretches are measured in the movie's own time and
    // the pause in the pattern's (the stamps of the pictures on the preview
    // as the pause begins and once the movie grows again), so that a busy
    // machine only makes the test take longer.
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(camera.recordingStarted());
    ASSERT_TRUE(camera.recorded(3));
    const std::optional<int64_t> pausedAtUs = camera.shownPictureUs();
    ASSERT_TRUE(pausedAtUs);
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(screen->videoRecordingIsPaused());
    const double lengthAtPause = screen->movieWriterDuration();
    live(2);
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(camera.recordingStarted());
    ASSERT_TRUE(camera.recorded(lengthAtPause + 0.1));
    const std::optional<int64_t> resumedByUs = camera.shownPictureUs();
    ASSERT_TRUE(resumedByUs);
    const double pausedFor = double(*resumedByUs - *pausedAtUs) / 1e6;
    ASSERT_TRUE(camera.recorded(6));
    screen->stopRecord();
    ASSERT_TRUE(alerts.lastAlert());
    EXPECT_EQ(alerts.lastAlert()->title, "Stop Recording?");
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "YES"));
    ASSERT_TRUE(camera.recordingEnded());
    EXPECT_TRUE(remote.statuses.contains("10:0")) << remote.statuses.join(" ").toStdString();

    // The movie is in the album, about 6 s long: the pause is not in it.
    const std::vector<QString> movies = albumMovies("Vardlo Test");
    ASSERT_EQ(movies.size(), 1u);
    const QString path = movies[0];
    const double duration = MovieReader::probeDuration(path);
    EXPECT_NEAR(duration, 6.0, 1.5);
    // The test pattern numbers its frames: the pause shows as one jump of about 2 s.
    const MovieReader::Movie movie = MovieReader::read(path, true);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_GE(movie.pictures.size(), 10u);
    int64_t largestJump = 0;
    size_t jumpAt = 0;
    for (size_t i = 1; i < movie.pictures.size(); ++i)
        if (movie.pictures[i].index && movie.pictures[i - 1].index &&
            *movie.pictures[i].index - *movie.pictures[i - 1].index > largestJump) {
            largestJump = *movie.pictures[i].index - *movie.pictures[i - 1].index;
            jumpAt = i;
        }
    ASSERT_GT(jumpAt, 0u);
    // The pattern's index counts its own time line, pictures dropped on a busy
    // machine included: its rate is measured from index and time outside the jump.
    const MovieReader::Picture& first = movie.pictures.front();
    const MovieReader::Picture& last = movie.pictures.back();
    ASSERT_TRUE(first.index && last.index);
    const double timeOutsideJump =
        last.time - first.time - (movie.pictures[jumpAt].time - movie.pictures[jumpAt - 1].time);
    ASSERT_GT(timeOutsideJump, 0.0);
    const double patternRate = double(*last.index - *first.index - largestJump) / timeOutsideJump;
    // At least the 2 s waited, at most the pause as the pattern saw it.
    EXPECT_GE(double(largestJump) / patternRate, 1.5);
    EXPECT_LE(double(largestJump) / patternRate, pausedFor + 0.8);

    // Live streaming on, with an account of a local server.
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    storeLocalStream(defaults, nginx, "vardlo");
    settings.setPreferences();
    screen->settingsSetLiveStreamAccounts();
    screen->setupLiveStreamUI();
    EXPECT_FALSE(screen->liveStreamIconButton().hidden);
    EXPECT_EQ(screen->liveStreamLabelText(), "Local");

    QStringList overlayTexts;
    QObject::connect(screen.get(), &MainViewController::liveStatusRequested,
                     [&](const QString& text, bool) { overlayTexts << text; });
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlayTexts.contains("Connected"); }, kEndToEndWaitMs));
    EXPECT_TRUE(screen->liveStreamingIsActive());
    EXPECT_EQ(overlayTexts.mid(0, 2), (QStringList{"Connecting...", "Connected"}));
    EXPECT_TRUE(screen->liveStreamIconButton().selected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->liveStreamStatsText().contains("bps,"); }, kEndToEndWaitMs));
    EXPECT_NE(screen->liveStreamHealthImage(), "LiveStatus-NoData");
    live(2);
    if (const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR"); !dir.isEmpty())
        view->grab().save(QDir(dir).filePath("camera-screen-streaming.png"));
    screen->stopRecord();
    EXPECT_EQ(alerts.lastAlert()->title, "Stop Live Streaming?");
    ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, "YES"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlayTexts.contains("Stopped"); }, kEndToEndWaitMs));
    EXPECT_EQ(screen->liveStreamStatsText(), "Not Streaming");
    EXPECT_FALSE(screen->liveStreamIconButton().selected);
    EXPECT_GT(nginx.bytesIn().value_or(0), 10000u);

}

// Saving to disk switched on in the settings while a stream runs: the settings
// close without touching the writer then (nothing that runs is disturbed), and
// every recording that follows, in that stream and in the next, is a movie in
// the album, never a running timer over a writer that writes nothing.
TEST(MainScreenEndToEnd, SavingSwitchedOnDuringAStreamRecordsEveryLaterRecording) {
    qputenv("VARDLO_CAMERA", "test");
    useMemorySecretStore();
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    storeQuietStart(defaults, false);
    defaults.setBool("SettingsRecordingModeKey", false);
    defaults.setString("SettingsAlbumName", "Saved During A Stream");
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    storeLocalStream(defaults, nginx, "saving");
    defaults.setBool("SettingsLiveStreamUseSeparateUX", false);
    defaults.setInteger("SettingsLiveStreamSavingStateKey", 1);  // the record button starts the recording
    settings.setPreferences();

    LiveCameraScreen camera(settings);
    std::unique_ptr<MainViewController>& screen = camera.screen;
    screen->settingsSetLiveStreamAccounts();
    screen->setupLiveStreamUI();
    ASSERT_TRUE(camera.launched());

    // The stream goes up with no writer (nothing is saved), then the settings
    // switch saving on and close as the settings window closes them.
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->liveStreamingIsActive(); }, kEndToEndWaitMs));
    const SettingsSnapshot before = SettingsSnapshot::of(settings);
    defaults.setBool("SettingsLiveStreamSaveToDiskKey", true);
    settings.setPreferences();
    EXPECT_FALSE(screen->applyClosedSettings(before, false)) << "nothing is rebuilt while streaming";
    // The stream keeps its controls until it ends: its record button records nothing.
    screen->toggleStartRecordingFromUI();
    EXPECT_FALSE(screen->videoRecordingIsActive());
    screen->stopRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->liveStreamingIsActive(); }, kEndToEndWaitMs));

    for (int recording = 1; recording <= 2; ++recording) {
        SCOPED_TRACE(recording == 1 ? "in the stream after the one the settings changed in" : "in the next stream");
        screen->toggleStartRecordingFromUI();  // the stream first
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->liveStreamingIsActive(); }, kEndToEndWaitMs));
        camera.remote.statuses.clear();
        screen->toggleStartRecordingFromUI();
        ASSERT_TRUE(camera.recordingStarted()) << "the record button shows a recording that the capture does not make";
        ASSERT_TRUE(camera.recorded(2));
        screen->stopRecord();  // the stream and the recording
        ASSERT_TRUE(camera.recordingEnded());
        EXPECT_TRUE(camera.remote.statuses.contains("10:0")) << camera.remote.statuses.join(" ").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->liveStreamingIsActive(); }, kEndToEndWaitMs));
        EXPECT_TRUE(!camera.alerts.lastAlert() || camera.alerts.lastAlert()->title != "Video Recording Error");
    }

    const std::vector<QString> movies = albumMovies("Saved During A Stream");
    ASSERT_EQ(movies.size(), 2u);
    for (const QString& path : movies) {
        const MovieReader::Movie movie = MovieReader::read(path, true);
        ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
        EXPECT_FALSE(movie.pictures.empty());
        // Two seconds of the movie's own time were recorded (a busy machine drops pictures, not time).
        EXPECT_GE(MovieReader::probeDuration(path), 1.5);
    }
}

// The disk fills during a recording (its file may not grow any more: writes
// fail with EFBIG as they fail with ENOSPC on a full disk). The recording
// stops, what was written reaches the album, and one alert says what
// happened, how much was kept and where; nothing else opens over it.
TEST(MainScreenEndToEnd, AFullDiskStopsTheRecordingKeepsWhatWasWrittenAndSaysSoOnce) {
    qputenv("VARDLO_CAMERA", "test");
    useMemorySecretStore();
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    storeQuietStart(defaults, true);
    defaults.setBool("SettingsRecordingModeKey", false);
    defaults.setString("SettingsAlbumName", "Full Disk Test");
    settings.setPreferences();
    const QString documents = AppPaths::documentsDir();
    // The folder itself: "Recovered Videos" leaves out the movie being written.
    const auto documentMovies = [&] {
        QStringList movies;
        for (const QFileInfo& file : QDir(documents).entryInfoList({"*.mov", "*.mp4"}, QDir::Files))
            movies << file.absoluteFilePath();
        return movies;
    };
    const QStringList moviesBefore = documentMovies();

    LiveCameraScreen camera(settings, [](MainViewController::Services& services) {
        services.freeSpaceLeftInGB = [] { return 0.0015; };
    });
    RecordingAlertPresenter& alerts = camera.alerts;
    FakeRemote& remote = camera.remote;
    std::unique_ptr<MainViewController>& screen = camera.screen;
    std::unique_ptr<CameraScreenView>& view = camera.view;
    ASSERT_TRUE(camera.launched());

    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(camera.recordingStarted());
    // The recording's first second is in its file.
    QString recording;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString& movie : documentMovies())
                if (!moviesBefore.contains(movie) && QFileInfo(movie).size() > 0) recording = movie;
            return !recording.isEmpty();
        },
        kEndToEndWaitMs));
    {
        // From now on the file cannot grow by another second.
        FileSizeLimit full(QFileInfo(recording).size() + 64'000);
        ASSERT_TRUE(full.active());
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.alertCount() > 0; }, kEndToEndWaitMs * 3));
    }
    EXPECT_FALSE(screen->videoRecordingIsActive());
    EXPECT_TRUE(screen->didStopFromMovieRecordingError());
    EXPECT_TRUE(remote.statuses.contains("10:0")) << remote.statuses.join(" ").toStdString();

    // One alert, with all of it; no toast, no HUD message beside it.
    live(1);
    ASSERT_EQ(alerts.alertCount(), 1);
    EXPECT_EQ(alerts.alert(0).title, "Video Recording Error");
    const QString message = alerts.alert(0).message;
    EXPECT_TRUE(message.startsWith("Recording was stopped because the disk is full: 1 MB free.")) << message.toStdString();
    EXPECT_TRUE(message.contains("was saved to the album \"Full Disk Test\" in the Photos Library.")) << message.toStdString();
    EXPECT_TRUE(alerts.toasts().empty());
    for (const QWidget* widget : view->findChildren<QWidget*>()) {
        if (const auto* hud = dynamic_cast<const ProgressHudWidget*>(widget)) {
            EXPECT_FALSE(hud->isVisible());
        }
    }

    // The album holds what was written before the disk filled.
    const std::vector<QString> movies = albumMovies("Full Disk Test");
    ASSERT_EQ(movies.size(), 1u);
    const MovieReader::Movie movie = MovieReader::read(movies[0], true);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    EXPECT_GE(movie.pictures.size(), 10u);
    EXPECT_FALSE(QFileInfo::exists(recording)) << "moved into the library";

}

// The videos' disk with 30 MiB free: more than the old 1 MiB start margin,
// less than a running recording needs at 8 Mbit/s (40 MB for two 20-second
// checks). The record button is refused with the free-space alert saying what
// is free and what is needed, rather than starting a recording that its
// first check would stop at once without a word.
TEST(MainScreenEndToEnd, ARecordingThatTheRunningCheckWouldStopIsRefusedAtTheStart) {
    const QString documents = AppPaths::documentsDir();
    SmallTmpfs disk(documents, 30 * 1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk needs root";
    qputenv("VARDLO_CAMERA", "test");
    useMemorySecretStore();
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    defaults.setBool("SettingsSoundEffects2Key", false);
    defaults.setBool("SettingsLiveStreamIsOnKey", false);
    settings.setPreferences();
    LiveCameraScreen camera(settings, [&settings](MainViewController::Services& services) {
        services.recordingSpace = [&settings] { return TQUtils::recordingSpace(settings); };  // this machine's disk
    });
    MainViewController& screen = *camera.screen;
    ASSERT_TRUE(camera.launched());
    const RecordingSpace space = TQUtils::recordingSpace(settings);
    ASSERT_GT(space.freeBytes, TQUtils::kFreeSpaceMargin);
    ASSERT_LT(space.freeBytes, space.neededBytes);

    camera.alerts.clear();
    screen.toggleStartRecordingFromUI();
    live(1);
    EXPECT_FALSE(screen.videoRecordingIsActive());
    EXPECT_FALSE(screen.startResumeButton().selected);
    EXPECT_TRUE(QDir(documents).entryList({"*.mov", "*.mp4", "*.m4v"}, QDir::Files).isEmpty()) << "no movie begun";
    ASSERT_EQ(camera.alerts.alertCount(), 1);
    EXPECT_EQ(camera.alerts.alert(0).title, "Not Enough Free Space");
    const QString message = camera.alerts.alert(0).message;
    EXPECT_TRUE(message.contains(QStringLiteral("needs %1 MB free").arg(TQDisk::MBFormatter(space.neededBytes))))
        << message.toStdString();
    EXPECT_TRUE(message.contains("MB are free")) << message.toStdString();
}
