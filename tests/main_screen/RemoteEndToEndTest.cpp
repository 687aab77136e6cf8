// The running camera screen on the built-in test pattern driven by
// tools/remote in a second process over the loopback link, joined as the
// application joins it: names and scores, a recording with a pause, zoom, a
// camera view, the board editor's Done, and a live stream to a local
// nginx-rtmp. Every status, response and sync the remote printed is checked
// in order.
#include "FreshSingletons.h"
#include "MainScreenFakes.h"

#include "app/LiveStreamAccount.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "main_screen/MainScreenRemoteLink.h"
#include "main_screen/MainViewControllerReportSource.h"
#include "main_screen/RemoteToggleController.h"
#include "platform/MediaStore.h"
#include "remote/LoopbackBleCentral.h"
#include "remote/RemoteLinkFixtures.h"
#include "remote/RemoteToolProcess.h"
#include "remote/VardloCentral.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardBase.h"
#include "support/EventLoopWait.h"
#include "support/MovieReader.h"
#include "support/NginxRtmpServer.h"

#include <QImage>
#include <QTimer>
#include <QTemporaryDir>

namespace {
constexpr double kWaitSeconds = 60;  // generous: a slow machine only takes longer

struct RemoteDrivenCamera {
    FreshSingletons fresh;
    QTemporaryDir dir;  // the link's private socket and the remote's saved views
    NotificationCenter center;
    UIEngine ui{center, nullptr};
    RecordingAlertPresenter alerts;
    RecordingListPresenter deviceList;
    MainScreenRemoteLink link{Settings::getInstance(), SBStorage::getInstance(), ui, Scheduler::main(), nullptr};
    std::unique_ptr<MainViewController> screen;
    std::unique_ptr<CameraScreenView> view;
    std::unique_ptr<MainViewControllerReportSource> source;
    RemoteToolProcess remote;

    QString socketPath() const { return dir.filePath(QStringLiteral("camera.sock")); }

    RemoteDrivenCamera() {
        TQAlert::setPresenter(&alerts);
        Settings& settings = Settings::getInstance();
        MainViewController::Services services;
        services.remote = &link;
        services.remoteSync = &link;
        services.makeSession = [this, &settings](const LiveStreamAccount& account) -> std::unique_ptr<MainScreenSession> {
            return MainScreenLiveSession::make(account, settings, *screen, view.get());
        };
        services.makeRemoteCentral = [this]() -> std::unique_ptr<BleCentral> {
            return std::make_unique<LoopbackBleCentral>(socketPath());
        };
        services.bluetoothLeIsSupported = [] { return true; };
        screen = std::make_unique<MainViewController>(settings, SBStorage::getInstance(), SecretStore::shared(), ui,
                                                      Scheduler::main(), services);
        source = std::make_unique<MainViewControllerReportSource>(*screen);
        link.setReportSource(source.get());
        link.followRemoteToggle(screen->remoteToggle());
        screen->remoteToggle().setDeviceListPresenter(&deviceList);
        view = std::make_unique<CameraScreenView>(*screen, ui, Scheduler::main());
        view->resize(1280, 720);
        view->show();
        screen->viewDidLoad();
    }
    ~RemoteDrivenCamera() {
        link.setReportSource(nullptr);
        view.reset();
        screen.reset();
        TQAlert::setPresenter(nullptr);
    }

    // The remote's printed lines from `from` on that the camera wrote to it.
    QStringList messagesFrom(int from) const {
        QStringList out;
        for (int i = from; i < remote.lineCount(); ++i) {
            const QString& line = remote.lines()[i];
            if (line.startsWith("status ") || line.startsWith("sync ") || line.startsWith("response ") ||
                line.startsWith("image "))
                out << line;
        }
        return out;
    }
    bool heard(const QString& prefix, int from) const {
        for (const QString& m : messagesFrom(from))
            if (m.startsWith(prefix)) return true;
        return false;
    }
    bool waitFor(const std::function<bool()>& condition) { return event_loop::runUntil(condition, kWaitSeconds); }

    // The remote button, the list, and the remote chosen from it: linked both ways.
    void linkRemote() {
        screen->toggleRemote();
        ASSERT_TRUE(screen->bluetoothButton().selected);
        ASSERT_TRUE(remote.start({socketPath(), "--name", "Bench Remote", "--address", "LOOPBACK-E2E", "--images",
                                  dir.path()}));
        VardloCentral* central = screen->remoteToggle().centralManager();
        ASSERT_NE(central, nullptr);
        ASSERT_TRUE(waitFor([&] { return central->scanning() && !central->devices().empty(); }))
            << remote.errors().toStdString();
        central->deviceVC()->selectRow(0);
        ASSERT_TRUE(waitFor([&] { return screen->remoteToggle().isConnectedToRemote(); }));
        ASSERT_FALSE(remote.waitForLine("ready").isEmpty());
    }
};

std::string joined(const QStringList& lines) { return lines.join(" | ").toStdString(); }

}  // namespace

TEST(RemoteEndToEnd, TheRemoteToolDrivesTheCameraAndHearsEveryChangeInOrder) {
    qputenv("VARDLO_CAMERA", "test");
    RemoteDrivenCamera camera;
    ASSERT_TRUE(camera.dir.isValid());
    ASSERT_TRUE(QFile::exists(RemoteToolProcess::program())) << "build the remote tool first";
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    defaults.setBool("ShowStopConfirmationKey", false);
    defaults.setBool("SettingsSoundEffects2Key", false);
    defaults.setBool("SettingsLiveStreamIsOnKey", false);
    defaults.setBool("SettingsShowScoreboardKey", true);
    defaults.setString("SettingsAlbumName", "Remote Test");
    settings.setPreferences();
    MainViewController& screen = *camera.screen;
    RemoteToolProcess& remote = camera.remote;
    ASSERT_TRUE(camera.waitFor([&] { return screen.launchIsComplete() && screen.scoreboard(); }));

    // The remote button, the list, and the remote chosen from it.
    ASSERT_NO_FATAL_FAILURE(camera.linkRemote());
    EXPECT_TRUE(camera.link.batteryTimerIsRunning());

    // The remote's first sync, as a new link asks for it.
    int from = remote.lineCount();
    remote.type("2:0");
    ASSERT_TRUE(camera.waitFor([&] { return camera.heard("status 38:", from); })) << joined(camera.messagesFrom(from));
    QStringList got = camera.messagesFrom(from);
    EXPECT_EQ(got, (QStringList{"sync 6:0;20:0;15:9;24:1;29:0;30:0,0;33:511;34:0", "status 38:0"}));
    EXPECT_TRUE(camera.link.remoteConnectionComplete());

    // Names and scores: the board shows them; the camera answers nothing.
    from = remote.lineCount();
    remote.type("6:Falcons");
    remote.type("7:Otters");
    remote.type("11:3,2");
    ASSERT_TRUE(camera.waitFor([&] { return screen.scoreboard()->homeScore() == 3; }));
    EXPECT_EQ(screen.scoreboard()->awayScore(), 2);
    EXPECT_EQ(SBStorage::getInstance().homeTeam(), "Falcons");
    EXPECT_EQ(SBStorage::getInstance().awayTeam(), "Otters");

    // A recording started, paused, resumed and stopped from the remote.
    const auto albumsBefore = MediaStore::sharedLibrary().fetchAlbumsWithTitle("Remote Test");
    const size_t moviesBefore =
        albumsBefore.empty() ? 0 : MediaStore::sharedLibrary().fetchAssetsInAlbum(albumsBefore[0].identifier).size();
    remote.type("5:0");
    ASSERT_TRUE(camera.waitFor([&] { return screen.videoRecordingIsActive(); }));
    ASSERT_TRUE(camera.waitFor([&] { return screen.movieWriterDuration() >= 2; }));
    remote.type("5:2");
    ASSERT_TRUE(camera.waitFor([&] { return screen.videoRecordingIsPaused(); }));
    ASSERT_TRUE(camera.waitFor([&] { return camera.heard("status 5:", from); }));
    remote.type("5:0");
    ASSERT_TRUE(camera.waitFor([&] { return screen.videoRecordingIsActive(); }));
    ASSERT_TRUE(camera.waitFor([&] { return screen.movieWriterDuration() >= 4; }));
    remote.type("5:1");
    ASSERT_TRUE(camera.waitFor([&] { return camera.heard("status 10:", from) || camera.heard("status 11:", from); }))
        << joined(camera.messagesFrom(from));
    // Nothing for the names and scores; the start, the recorded seconds at
    // the pause, and the save (the pause and stop the remote asked for are
    // not echoed).
    got = camera.messagesFrom(from);
    ASSERT_EQ(got.size(), 3) << joined(got);
    EXPECT_EQ(got[0], "status 7:0");
    ASSERT_TRUE(got[1].startsWith("status 5:")) << joined(got);
    EXPECT_GE(got[1].mid(9).toInt(), 2) << joined(got);
    EXPECT_EQ(got[2], "status 10:0");

    // The movie is in the album, with the pause left out.
    MediaStore& library = MediaStore::sharedLibrary();
    const auto albums = library.fetchAlbumsWithTitle("Remote Test");
    ASSERT_EQ(albums.size(), 1u);
    const auto movies = library.fetchAssetsInAlbum(albums[0].identifier);
    ASSERT_EQ(movies.size(), moviesBefore + 1);
    const MovieReader::Movie movie = MovieReader::read(library.filePath(movies.back()), true);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    // The camera's rate is the machine's: the recorded stretches are known by
    // their length (4 s of pictures, by the pictures' own times), not by a count.
    ASSERT_GE(movie.pictures.size(), 2u);
    EXPECT_GE(movie.pictures.back().time - movie.pictures.front().time, 3.0);

    // Zoom, and a camera view of the smallest size.
    from = remote.lineCount();
    remote.type("22:2.0");
    ASSERT_TRUE(camera.waitFor([&] { return screen.zoomControls().currentScale() > 1.0; }));
    remote.type("26:0");
    ASSERT_TRUE(camera.waitFor([&] { return camera.heard("image ", from); })) << joined(camera.messagesFrom(from));
    // The zoom sends nothing now (its value goes with the next sync); the view comes whole.
    got = camera.messagesFrom(from);
    ASSERT_EQ(got.size(), 1) << joined(got);
    const QString imageLine = got.last();
    const QImage view(imageLine.section(' ', 1, 1));
    ASSERT_FALSE(view.isNull()) << imageLine.toStdString();
    EXPECT_EQ(std::max(view.width(), view.height()), 400);

    // The board editor's Done after a score changed on screen: one full sync.
    from = remote.lineCount();
    SBStorage::getInstance().setHomeScore(5);
    screen.boardEditorDidSelectDone(false, true);
    ASSERT_TRUE(camera.waitFor([&] { return camera.heard("status 38:", from); })) << joined(camera.messagesFrom(from));
    // The zoom, the board with what the remote set and the editor changed, the answer.
    got = camera.messagesFrom(from);
    ASSERT_EQ(got.size(), 3) << joined(got);
    EXPECT_EQ(got[0], "status 37:2.0");
    EXPECT_TRUE(got[1].startsWith("sync 5:0;0:5;1:2;2:Falcons;3:Otters;")) << joined(got);
    EXPECT_TRUE(got[1].endsWith(";6:0;20:0;15:9;24:1;29:0;30:0,0;33:511;34:0")) << joined(got);
    EXPECT_EQ(got[2], "status 38:0");

    // The button off: the link is dropped and the remote hears it.
    from = remote.lineCount();
    screen.toggleRemote();
    ASSERT_FALSE(remote.waitForLine("disconnected", from).isEmpty());
    ASSERT_TRUE(camera.waitFor([&] { return !camera.link.batteryTimerIsRunning(); }));
    EXPECT_EQ(screen.remoteToggle().centralManager(), nullptr);
    remote.type("quit");
}

// The README's order: the remote tool first, then the camera's button. The
// first press lists the remote. Then a burst of 200 team swaps and a mute:
// all applied to the board shown (never rebuilt), the mute told at once, and
// the window still answers its queue after the burst.
TEST(RemoteEndToEnd, ARemoteStartedFirstIsListedAtOnceAndABurstLeavesTheWindowAnswering) {
    qputenv("VARDLO_CAMERA", "test");
    RemoteDrivenCamera camera;
    ASSERT_TRUE(camera.dir.isValid());
    ASSERT_TRUE(QFile::exists(RemoteToolProcess::program())) << "build the remote tool first";
    Settings& settings = Settings::getInstance();
    settings.defaults().setBool("SettingsLiveStreamIsOnKey", false);
    settings.defaults().setBool("SettingsShowScoreboardKey", true);
    settings.defaults().setBool("SettingsAudioIsMutedKey", false);
    settings.setPreferences();
    MainViewController& screen = *camera.screen;
    RemoteToolProcess& remote = camera.remote;
    ASSERT_TRUE(camera.waitFor([&] { return screen.launchIsComplete() && screen.scoreboard(); }));

    ASSERT_TRUE(remote.start({camera.socketPath(), "--name", "Bench Remote", "--images", camera.dir.path()}));
    ASSERT_FALSE(remote.waitForLine("waiting for the camera").isEmpty());
    screen.toggleRemote();
    VardloCentral* central = screen.remoteToggle().centralManager();
    ASSERT_NE(central, nullptr);
    ASSERT_TRUE(camera.waitFor([&] { return !central->devices().empty(); })) << remote.errors().toStdString();
    EXPECT_EQ(camera.deviceList.presented, 1);
    ASSERT_TRUE(camera.deviceList.shown);
    EXPECT_EQ(camera.deviceList.shown->numberOfRows(), 2);  // the remote and the spinner

    // The list cancelled and the button pressed again at once: the old link's
    // socket goes later, and must not take the new one's with it.
    camera.deviceList.shown->cancelAction();
    ASSERT_FALSE(screen.bluetoothButton().selected);
    screen.toggleRemote();
    central = screen.remoteToggle().centralManager();
    ASSERT_NE(central, nullptr);
    ASSERT_TRUE(camera.waitFor([&] { return !central->devices().empty(); })) << remote.errors().toStdString();
    EXPECT_EQ(camera.deviceList.presented, 2);
    central->deviceVC()->selectRow(0);
    ASSERT_TRUE(camera.waitFor([&] { return screen.remoteToggle().isConnectedToRemote(); }));
    ASSERT_FALSE(remote.waitForLine("ready").isEmpty());

    remote.type("6:Falcons");
    remote.type("7:Otters");
    remote.type("11:3,2");
    ASSERT_TRUE(camera.waitFor([&] { return screen.scoreboard()->homeScore() == 3; }));
    const LifetimeGuard::Token board = screen.scoreboard()->lifetimeToken();

    const int from = remote.lineCount();
    for (int i = 0; i < 200; ++i) remote.type("25:0");
    remote.type("21:1");
    ASSERT_TRUE(camera.waitFor([&] { return camera.heard("status 36:", from); })) << joined(camera.messagesFrom(from));
    EXPECT_EQ(camera.messagesFrom(from), QStringList{"status 36:1"});
    EXPECT_TRUE(screen.audioButton().selected);
    // An even number of swaps: everything back where it was, on the same board.
    EXPECT_FALSE(board.expired());
    EXPECT_EQ(SBStorage::getInstance().homeTeam(), "Falcons");
    EXPECT_EQ(screen.scoreboard()->homeLabel().text(), "Falcons");
    EXPECT_EQ(screen.scoreboard()->homeScore(), 3);
    EXPECT_EQ(screen.scoreboard()->awayScore(), 2);

    // The window's queue still turns: a call queued now comes back.
    bool answered = false;
    QTimer::singleShot(0, [&] { answered = true; });
    EXPECT_TRUE(camera.waitFor([&] { return answered; }));

    screen.toggleRemote();
    ASSERT_TRUE(camera.waitFor([&] { return screen.remoteToggle().centralManager() == nullptr; }));
    remote.type("quit");
}

// The record button set to stream: the remote's start and stop start and
// stop the live stream to a local nginx-rtmp, which receives it.
TEST(RemoteEndToEnd, TheRemoteStartsAndStopsALiveStreamToALocalServer) {
    qputenv("VARDLO_CAMERA", "test");
    RemoteDrivenCamera camera;
    ASSERT_TRUE(camera.dir.isValid());
    ASSERT_TRUE(QFile::exists(RemoteToolProcess::program())) << "build the remote tool first";
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    defaults.setBool("ShowStopConfirmationKey", false);
    defaults.setBool("SettingsSoundEffects2Key", false);
    LiveStreamAccount account("Local");
    account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
    account.setStreamLink(nginx.rtmpUrl("live", QString()));
    account.key = "vardlo";
    account.addToLiveStreamAccounts(defaults, SecretStore::shared());
    defaults.setBool("SettingsLiveStreamIsOnKey", true);
    defaults.setBool("SettingsLiveStreamSaveToDiskKey", false);
    settings.setPreferences();
    MainViewController& screen = *camera.screen;
    RemoteToolProcess& remote = camera.remote;
    ASSERT_TRUE(camera.waitFor([&] { return screen.launchIsComplete() && screen.scoreboard(); }));
    screen.settingsSetLiveStreamAccounts();
    screen.setupLiveStreamUI();
    ASSERT_NO_FATAL_FAILURE(camera.linkRemote());

    int from = remote.lineCount();
    remote.type("5:0");
    ASSERT_TRUE(camera.waitFor([&] { return screen.liveStreamingIsActive(); }));
    ASSERT_TRUE(camera.waitFor([&] { return nginx.bytesIn().value_or(0) > 10000u; }));
    remote.type("5:1");
    ASSERT_TRUE(camera.waitFor([&] { return !screen.liveStreamingIsActive(); }));
    ASSERT_TRUE(camera.waitFor([&] { return screen.liveStreamStatsText() == "Not Streaming"; }));
    remote.type("2:0");
    ASSERT_TRUE(camera.waitFor([&] { return camera.heard("status 38:", from); })) << joined(camera.messagesFrom(from));
    // Streaming (started by the remote, combined controls), nothing at the
    // stop, then the sync the remote asked for: live streaming on, not saving.
    EXPECT_EQ(camera.messagesFrom(from),
              (QStringList{"status 17:0", "sync 6:0;20:0;15:4;24:0;29:0;30:0,0;33:511;34:0", "status 38:0"}));
    EXPECT_GT(nginx.bytesIn().value_or(0), 10000u);
}
