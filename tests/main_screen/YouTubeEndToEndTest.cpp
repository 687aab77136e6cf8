// The video platform's live screen for real, over the real camera screen on
// the test pattern: its "Go Live" makes a broadcast on the local fake of the
// platform's API, the camera publishes to a local nginx-rtmp at the
// ingestion address and key the broadcast returned, the broadcast goes live,
// and stopping the stream completes it and closes the screen. With "save to
// disk" the game is recorded while live and the camera screen takes input;
// "End Event" saves the recording; quitting while live completes the
// broadcast first.
#include "MainScreenFakes.h"
#include "live/FakeYouTubeServer.h"
#include "live/YouTubeApiFixture.h"

#include "app/LiveStreamAccount.h"
#include "app/TQDisk.h"
#include "capture/TQUtils.h"
#include "live/YouTubeWindow.h"
#include "live/youtube/YouTubeApi.h"
#include "live/youtube/YouTubeTokens.h"
#include "main_screen/ApplicationQuit.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainWindow.h"
#include "main_screen/MainScreenLiveSession.h"
#include "main_screen/RemoteToggleController.h"
#include "main_screen/ScreenButton.h"
#include "main_screen/YouTubePresenter.h"
#include "app/AppDelegate.h"
#include "platform/AppPaths.h"
#include "platform/MediaStore.h"
#include "platform/QuitWatchdog.h"
#include "support/FakeLifeCycle.h"
#include "support/MovieReader.h"
#include "support/NginxRtmpServer.h"
#include "support/SmallTmpfs.h"
#include "support/WindowActivation.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QUrlQuery>
#include <QSet>
#include <set>

namespace {
constexpr int kYouTubeWaitMs = 30000;  // generous: a slow machine must not fail, only take longer

void saveRendering(QWidget& widget, const QString& name) {
    if (const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR"); !dir.isEmpty())
        widget.grab().save(QDir(dir).filePath(name));
}

// The real camera screen with the video platform's screen over the local fake
// platform (which sends the stream to a local nginx-rtmp), launched.
struct YouTubeCamera {
    NginxRtmpServer nginx;
    FakeYouTubeServer platform;
    MemorySecretStore tokens{true};
    std::map<QString, QString> config;
    std::vector<QUrl> opened;  // the pages the browser was asked to open
    std::unique_ptr<YouTubeApi> api;
    NotificationCenter center;
    UIEngine ui{center, nullptr};
    RecordingAlertPresenter alerts;
    FakeRemote remote;
    std::unique_ptr<MainViewController> screen;
    std::unique_ptr<MainWindow> cameraWindow;  // the program's window, the camera screen its root
    CameraScreenView* view = nullptr;          // owned by the camera window
    QStringList copied;
    std::unique_ptr<YouTubePresenter> youTube;

    // Live streaming on with a video platform account, the layout combined.
    YouTubeCamera(bool saveToDisk, bool signedIn) {
        qputenv("VARDLO_CAMERA", "test");
        useMemorySecretStore();
        QString error;
        started = nginx.start(&error);
        EXPECT_TRUE(started) << error.toStdString();
        // The platform takes the stream at the local server; a new stream has its settings ("ready").
        platform.setIngestionAddress(nginx.rtmpUrl("live", QString()).chopped(1).toStdString());
        platform.setNewStreamsStatus("ready");
        platform.setChannel(QJsonObject{{"id", "UC1"}, {"snippet", QJsonObject{{"title", "Riverside Hoops"}}}});

        Settings& settings = Settings::getInstance();
        UserDefaults& defaults = settings.defaults();
        defaults.setBool("ShowStopConfirmationKey", false);
        defaults.setBool("SettingsSoundEffects2Key", false);
        defaults.setBool("SettingsLiveStreamIsOnKey", true);
        defaults.setBool("SettingsLiveStreamSaveToDiskKey", saveToDisk);
        defaults.setBool("SettingsLiveStreamUseSeparateUX", false);
        defaults.setInteger("SettingsLiveStreamSavingStateKey", 0);  // ask once live
        defaults.setBool("SettingsShowScoreboardKey", true);
        defaults.setString("SettingsAlbumName", "YouTube Game");
        LiveStreamAccount channel("Channel");
        channel.type = static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI);
        channel.addToLiveStreamAccounts(defaults, SecretStore::shared());
        settings.setPreferences();

        if (signedIn) {
            EXPECT_TRUE((YouTubeTokens{"access-1", "refresh-1"}.save(tokens).ok()));
        }
        config = fakePlatformConfig(platform.base());
        YouTubeServices clientServices;
        clientServices.config = [this](const QString& name) {
            const auto it = config.find(name);
            return it == config.end() ? QString() : it->second;
        };
        clientServices.secrets = &tokens;
        clientServices.openUrl = [this](const QUrl& url) { opened.push_back(url); };
        api = std::make_unique<YouTubeApi>(clientServices);

        TQAlert::setPresenter(&alerts);
        youTube = std::make_unique<YouTubePresenter>(
            settings, [this]() -> YouTubeApi& { return *api; }, Scheduler::main(),
            YouTubeViewController::ShareServices{[this](const QString& text) { copied << text; },
                                                 [](const QUrl&) { return true; }},
            [this]() -> QWidget* { return cameraWindow.get(); });
        MainViewController::Services services;
        services.remote = &remote;
        services.recordingSpace = [&settings] { return TQUtils::recordingSpace(settings); };  // this machine's disk
        services.makeSession = [this, &settings](const LiveStreamAccount& a) -> std::unique_ptr<MainScreenSession> {
            return MainScreenLiveSession::make(a, settings, *screen, view);
        };
        services.videoPlatform = youTube->hooks();
        screen = std::make_unique<MainViewController>(settings, SBStorage::getInstance(), SecretStore::shared(), ui,
                                                      Scheduler::main(), services);
        cameraWindow = std::make_unique<MainWindow>();
        view = new CameraScreenView(*screen, ui, Scheduler::main());
        cameraWindow->setRootViewController(view);
        cameraWindow->resize(1280, 720);
        cameraWindow->show();
        screen->viewDidLoad();
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kYouTubeWaitMs));
    }
    ~YouTubeCamera() {
        cameraWindow.reset();
        screen.reset();
        youTube.reset();
        TQAlert::setPresenter(nullptr);
    }
    YouTubeCamera(const YouTubeCamera&) = delete;
    YouTubeCamera& operator=(const YouTubeCamera&) = delete;

    // Opens the platform's screen from the camera's record button (the combined layout's start).
    YouTubeWindow* openScreen() {
        screen->toggleStartRecordingFromUI();
        if (!QTest::qWaitFor([&] { return youTube->window() && youTube->window()->isVisible(); }, kYouTubeWaitMs))
            return nullptr;
        return youTube->window();
    }
    // "Go Live" with a title; true once the broadcast is live at the platform and on the screen.
    bool goLive(YouTubeWindow& window, const QString& title) {
        window.eventTextField().clear();
        QTest::keyClicks(&window.eventTextField(), title);
        window.goLiveButton().click();
        if (!QTest::qWaitFor([&] { return platform.broadcastCount() == 1 && youTube->controller() &&
                                          youTube->controller()->liveEvent(); }, kYouTubeWaitMs))
            return false;
        id = youTube->controller()->liveEvent()->getIdentifier().toStdString();
        return QTest::qWaitFor([&] { return platform.broadcastStatus(id) == std::optional<std::string>("live") &&
                                            window.status().text() == "Live on YouTube"; },
                               kYouTubeWaitMs);
    }

    // The movies in the recordings' album.
    QStringList movies() const {
        MediaStore& library = MediaStore::sharedLibrary();
        QStringList paths;
        for (const auto& album : library.fetchAlbumsWithTitle("YouTube Game"))
            for (const auto& asset : library.fetchAssetsInAlbum(album.identifier)) paths << library.filePath(asset);
        return paths;
    }
    YouTubeWindow* failedAt(const char* step) {
        ADD_FAILURE() << "not reached: " << step << "; the platform's window says \""
                      << (youTube->window() ? youTube->window()->status().text().toStdString() : "(none)") << "\"";
        return nullptr;
    }
    // The platform's window from the record button, signed in; "Go Live"; live;
    // "Start Now" on the camera's question; recording until the movie holds more than `seconds`.
    YouTubeWindow* liveAndRecording(const QString& title, double seconds) {
        alerts.clear();
        YouTubeWindow* window = openScreen();
        if (!window) return failedAt("the window opens");
        if (!QTest::qWaitFor([&] { return window->status().text() == "Logged into account: Riverside Hoops"; },
                             kYouTubeWaitMs))
            return failedAt("signed in");
        window->eventTextField().clear();
        QTest::keyClicks(&window->eventTextField(), title);
        window->goLiveButton().click();
        if (!QTest::qWaitFor([&] { return youTube->controller() && youTube->controller()->liveEvent() &&
                                          !broadcasts.contains(youTube->controller()->liveEvent()->getIdentifier().toStdString()); },
                             kYouTubeWaitMs))
            return failedAt("the broadcast is made");
        id = youTube->controller()->liveEvent()->getIdentifier().toStdString();
        broadcasts.insert(id);
        if (!QTest::qWaitFor([&] { return platform.broadcastStatus(id) == std::optional<std::string>("live") &&
                                          window->status().text() == "Live on YouTube"; },
                             kYouTubeWaitMs))
            return failedAt("it goes live");
        const auto prompt = [&] {
            for (int i = 0; i < alerts.alertCount(); ++i)
                if (alerts.alert(i).title == "Live Streaming Has Started") return i;
            return -1;
        };
        if (!QTest::qWaitFor([&] { return prompt() >= 0; }, kYouTubeWaitMs)) return failedAt("the camera asks");
        if (!alerts.press(prompt(), "Start Now")) return failedAt("Start Now");
        if (!QTest::qWaitFor([&] { return screen->videoRecordingIsActive() && screen->movieWriterDuration() > seconds; },
                             kYouTubeWaitMs))
            return failedAt("it records");
        return window;
    }

    bool started = false;
    std::string id;  // the broadcast
    std::set<std::string> broadcasts;  // every broadcast made in this run
};
}  // namespace

TEST(YouTubeEndToEnd, GoLivePublishesTheCameraToTheBroadcastsIngestionAddressAndTheStopCompletesIt) {
    YouTubeCamera camera(false, true);
    ASSERT_TRUE(camera.started);
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    std::unique_ptr<MainViewController>& screen = camera.screen;
    FakeRemote& remote = camera.remote;
    FakeYouTubeServer& platform = camera.platform;
    NginxRtmpServer& nginx = camera.nginx;

    // Starting the stream of a video platform account opens its screen; nothing is published yet.
    screen->startLiveStreamRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.youTube->window() && camera.youTube->window()->isVisible(); },
                                kYouTubeWaitMs));
    EXPECT_EQ(remote.responses, QStringList{"3:0"});
    YouTubeWindow& window = *camera.youTube->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.status().text() == "Logged into account: Riverside Hoops"; },
                                kYouTubeWaitMs))
        << window.status().text().toStdString();
    EXPECT_EQ(window.loginButton().text(), "Sign Out");
    EXPECT_TRUE(window.goLiveButton().isEnabled());
    EXPECT_EQ(window.privacyPicker().currentText(), "Unlisted");
    EXPECT_FALSE(screen->liveStreamingIsActive());
    window.eventTextField().clear();
    QTest::keyClicks(&window.eventTextField(), "Final: Hawks v Owls");
    QTest::keyClicks(&window.descriptionTextField(), "Court 2, live from the gym");
    saveRendering(window, "youtube-signed-in.png");

    // "Go Live": the broadcast is made and the camera publishes to its ingestion address and key.
    window.goLiveButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform.broadcastCount() == 1 && screen->liveStreamingIsActive(); },
                                kYouTubeWaitMs))
        << window.status().text().toStdString();
    YouTubeViewController& controller = *camera.youTube->controller();
    ASSERT_TRUE(controller.liveEvent().has_value());
    const std::string id = controller.liveEvent()->getIdentifier().toStdString();
    const QString key = controller.liveEvent()->streamName;
    EXPECT_TRUE(key.startsWith("key-"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.bytesIn().value_or(0) > 20000; }, kYouTubeWaitMs))
        << window.status().text().toStdString() << " " << nginx.stat().toStdString();
    EXPECT_TRUE(nginx.stat().contains(key)) << "published under the broadcast's stream key";

    // The stream is ready: 3 seconds later the broadcast goes live.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform.broadcastStatus(id) == std::optional<std::string>("live"); },
                                kYouTubeWaitMs))
        << window.status().text().toStdString();
    // The platform's answer reaches the screen after the platform changed the broadcast.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.status().text() == "Live on YouTube"; }, kYouTubeWaitMs))
        << window.status().text().toStdString();
    EXPECT_TRUE(window.endButton().isEnabled());
    saveRendering(window, "youtube-live.png");

    // Stopping the stream completes the broadcast and closes the screen.
    screen->liveStopAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !camera.youTube->exists(); }, kYouTubeWaitMs))
        << window.status().text().toStdString();
    EXPECT_EQ(platform.broadcastStatus(id), std::optional<std::string>("complete"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->liveStreamingIsActive(); }, kYouTubeWaitMs));
    // The stop's last bytes are in once the publisher is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.publishesNothing(); }, kYouTubeWaitMs)) << nginx.stat().toStdString();
    const uint64_t bytesAtStop = nginx.bytesIn().value_or(0);
    QTest::qWait(1000);
    EXPECT_EQ(nginx.bytesIn().value_or(0), bytesAtStop) << "nothing published after the stop";
    EXPECT_FALSE(camera.alerts.visibleToast()) << camera.alerts.visibleToast()->message.toStdString();
    EXPECT_EQ(settings.liveStreamEventName(), "Final: Hawks v Owls") << "kept for the next broadcast";
    EXPECT_TRUE(LiveStreamAccount::selectedAccount(defaults, SecretStore::shared()).key.isEmpty())
        << "the stored account never held the broadcast's key";
}

TEST(YouTubeEndToEnd, SignInGoLiveRecordTheGameUseTheCameraEndTheEventAndFindTheRecording) {
    YouTubeCamera camera(true, false);
    ASSERT_TRUE(camera.started);
    MainViewController& screen = *camera.screen;
    YouTubeWindow* opened = camera.openScreen();
    ASSERT_TRUE(opened);
    YouTubeWindow& window = *opened;
    EXPECT_EQ(window.status().text(), "Not Logged In");
    EXPECT_FALSE(camera.view->isEnabled()) << "the camera waits while the broadcast is set up";
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr) << "but its window's close box still quits";

    // Sign in: the browser opens the platform's page and comes back with a code.
    window.loginButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !camera.opened.empty(); }, kYouTubeWaitMs));
    const QUrlQuery asked(camera.opened.back());
    camera.platform.expectAuthorization("4/the-code", asked.queryItemValue("code_challenge").toStdString());
    auto browser = browserReturns(QUrl(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded)), "4/the-code",
                                  asked.queryItemValue("state", QUrl::FullyDecoded));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.status().text() == "Logged into account: Riverside Hoops"; },
                                kYouTubeWaitMs))
        << window.status().text().toStdString();
    EXPECT_EQ(browser.get(), 200);
    EXPECT_EQ(window.loginButton().text(), "Sign Out");

    // Live: the camera screen shows it and asks about the recording.
    ASSERT_TRUE(camera.goLive(window, "Final: Hawks v Owls")) << window.status().text().toStdString();
    const auto prompt = [&] {
        for (int i = 0; i < camera.alerts.alertCount(); ++i)
            if (camera.alerts.alert(i).title == "Live Streaming Has Started") return i;
        return -1;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompt() >= 0; }, kYouTubeWaitMs));
    EXPECT_TRUE(screen.liveStreamIconButton().selected) << "the live indicator is on";
    EXPECT_TRUE(screen.stopButton().enabled);
    ASSERT_TRUE(camera.alerts.press(prompt(), "Start Now"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.videoRecordingIsActive(); }, kYouTubeWaitMs));

    // The platform's window stays beside the camera window and no longer blocks it.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(camera.view->isEnabled());
    const bool boardHidden = screen.showScoreboardButton().selected;
    QTest::mouseClick(camera.view->showScoreboardButton(), Qt::LeftButton);
    EXPECT_NE(screen.showScoreboardButton().selected, boardHidden) << "a camera control works while live";
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.movieWriterDuration() > 3; }, kYouTubeWaitMs));
    saveRendering(*camera.view, "youtube-live-camera.png");

    // "End Event": the broadcast is completed, the stream stops, the recording is saved.
    window.endButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !camera.youTube->exists(); }, kYouTubeWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return camera.platform.broadcastStatus(camera.id) == std::optional<std::string>("complete");
    }, kYouTubeWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen.liveStreamingIsActive() && !screen.videoRecordingIsActive(); },
                                kYouTubeWaitMs));
    EXPECT_FALSE(screen.liveStreamIconButton().selected);
    EXPECT_EQ(screen.liveStreamStatsText(), "Not Streaming");
    EXPECT_EQ(screen.liveStreamHealthImage(), "LiveStatus-NoData");
    EXPECT_EQ(screen.liveStreamLabelText(), "Stream");
    MediaStore& library = MediaStore::sharedLibrary();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto albums = library.fetchAlbumsWithTitle("YouTube Game");
        return albums.size() == 1 && library.fetchAssetsInAlbum(albums[0].identifier).size() == 1;
    }, kYouTubeWaitMs * 3));
    const auto albums = library.fetchAlbumsWithTitle("YouTube Game");
    const QString path = library.filePath(library.fetchAssetsInAlbum(albums[0].identifier)[0]);
    const MovieReader::Movie movie = MovieReader::read(path, false);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    EXPECT_FALSE(movie.pictures.empty());
    EXPECT_GT(MovieReader::probeDuration(path), 2.5) << "the game recorded while live (more than 3 s were written)";
}

TEST(YouTubeEndToEnd, QuittingWhileLiveCompletesTheBroadcastBeforeTheQuit) {
    YouTubeCamera camera(false, true);
    ASSERT_TRUE(camera.started);
    YouTubeWindow* window = camera.openScreen();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->status().text() == "Logged into account: Riverside Hoops"; },
                                kYouTubeWaitMs));
    ASSERT_TRUE(camera.goLive(*window, "Semi-final")) << window->status().text().toStdString();

    // The quit path of the window's close box and of SIGTERM.
    ManualClock clock{0};
    FakeBackgroundTasks tasks{clock};
    FakeIdle idle;
    AppDelegate quitter{Settings::getInstance().defaults(), Scheduler::main(), tasks, idle};
    quitter.setMainViewController(camera.screen.get());
    int quits = 0;
    std::optional<std::string> statusAtQuit;
    quitter.applicationWillTerminate([&] {
        ++quits;
        statusAtQuit = camera.platform.broadcastStatus(camera.id);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits > 0; }, kYouTubeWaitMs));
    EXPECT_EQ(statusAtQuit, std::optional<std::string>("complete")) << "completed before the program goes";
    EXPECT_EQ(camera.platform.requestsTo("/liveBroadcasts/transition", "POST").back().param("broadcastStatus"),
              "complete");
}

// Three broadcasts in one run, each recording the game beside the stream
// ("Start Now"), ended by "End Event", by a stream that fails while live,
// and by "Done": each leaves a decodable movie of its own, and after each
// the camera screen shows no recording, no live indicator and no figures of
// the stream, ready for the next. Once live, "Go Live" is off.
TEST(YouTubeEndToEnd, ThreeBroadcastsEndedEveryWayEachLeaveTheirOwnMovie) {
    YouTubeCamera camera(true, true);
    ASSERT_TRUE(camera.started);
    MainViewController& screen = *camera.screen;
    const auto movies = [&] { return camera.movies(); };
    const qsizetype before = movies().size();

    // After the end: nothing records or streams, the camera screen shows it,
    // and the recording reached the library (its save is over: a new recording may start).
    const auto endedAndSaved = [&](qsizetype saved) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.liveStreamingIsActive() && !screen.videoRecordingIsActive() &&
                                                 movies().size() == before + saved &&
                                                 screen.liveSession().readyToResumeRecording(); },
                                    kYouTubeWaitMs * 3))
            << movies().size() - before << " movies";
        EXPECT_FALSE(screen.startResumeButton().selected) << "the record button shows no recording";
        EXPECT_FALSE(screen.pausedGraphicShown());
        EXPECT_FALSE(screen.liveStreamIconButton().selected) << "the live indicator is off";
        EXPECT_EQ(screen.liveStreamStatsText(), "Not Streaming");
        EXPECT_EQ(screen.liveStreamHealthImage(), "LiveStatus-NoData");
    };

    // 1: "End Event". While live, "Go Live" is off and the remote's go-live sends nothing.
    YouTubeWindow* window = camera.liveAndRecording("Game 1", 2);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->goLiveButton().isEnabled());
    saveRendering(*window, "youtube-live-go-live-off.png");
    const size_t transitions = camera.platform.requestsTo("/liveBroadcasts/transition", "POST").size();
    camera.remote.statuses.clear();
    screen.remoteToggle().receivedGoLiveCommandFromRemote();
    QTest::qWait(200);
    EXPECT_EQ(camera.platform.requestsTo("/liveBroadcasts/transition", "POST").size(), transitions);
    EXPECT_FALSE(camera.remote.statuses.contains("17:3")) << "no go-live failure while live";
    window->endButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !camera.youTube->exists(); }, kYouTubeWaitMs));
    endedAndSaved(1);

    // 2: the stream fails while live (the server goes away): the platform's
    // window says so and stays; the camera screen ends the broadcast's part.
    window = camera.liveAndRecording("Game 2", 2);
    ASSERT_TRUE(window);
    camera.nginx.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->status().text() == "Could not connect. Check internet connection."; },
                                kYouTubeWaitMs * 2))
        << window->status().text().toStdString();
    endedAndSaved(2);
    saveRendering(*window, "youtube-stream-failed.png");
    saveRendering(*camera.view, "youtube-stream-failed-camera.png");
    QString error;
    ASSERT_TRUE(camera.nginx.restart(&error)) << error.toStdString();
    window->doneButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !camera.youTube->exists(); }, kYouTubeWaitMs));

    // 3: "Done" while live.
    window = camera.liveAndRecording("Game 3", 2);
    ASSERT_TRUE(window);
    window->doneButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !camera.youTube->exists(); }, kYouTubeWaitMs));
    endedAndSaved(3);

    const QStringList made = movies().mid(before);
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(QSet<QString>(made.begin(), made.end()).size(), 3) << "three files";
    for (const QString& path : made) {
        SCOPED_TRACE(path.toStdString());
        const MovieReader::Movie movie = MovieReader::read(path, false);
        ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
        EXPECT_FALSE(movie.pictures.empty());
        EXPECT_GT(MovieReader::probeDuration(path), 1.5) << "more than 2 s were recorded";
    }
}

// Broadcasts ended within a second of going live, by "End Event" and by
// "Done", end their recordings too, however short: nothing records, the stop
// button is off, and the next broadcast in the same run records the game and
// leaves its own movie.
TEST(YouTubeEndToEnd, BroadcastsEndedAtOnceEndTheirRecordingsAndTheNextBroadcastLeavesItsMovie) {
    YouTubeCamera camera(true, true);
    ASSERT_TRUE(camera.started);
    MainViewController& screen = *camera.screen;
    const auto endedAtOnce = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !camera.youTube->exists() && !screen.liveStreamingIsActive(); },
                                    kYouTubeWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.videoRecordingIsActive() && !screen.videoRecordingIsPaused() &&
                                                 screen.liveSession().readyToResumeRecording(); },
                                    kYouTubeWaitMs))
            << "the recording ended with its broadcast";
        EXPECT_FALSE(screen.startResumeButton().selected);
        EXPECT_TRUE(screen.startResumeButton().enabled);
        EXPECT_FALSE(screen.stopButton().enabled);
        EXPECT_FALSE(screen.liveStreamIconButton().selected);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return camera.platform.broadcastStatus(camera.id) == std::optional<std::string>("complete");
        }, kYouTubeWaitMs));
    };

    YouTubeWindow* window = camera.liveAndRecording("Game 1", 0);
    ASSERT_TRUE(window);
    window->endButton().click();
    endedAtOnce("End Event");

    window = camera.liveAndRecording("Game 2", 0);
    ASSERT_TRUE(window);
    window->doneButton().click();
    endedAtOnce("Done");

    const QStringList before = camera.movies();
    window = camera.liveAndRecording("Game 3", 2);
    ASSERT_TRUE(window);
    window->endButton().click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.movies().size() == before.size() + 1 &&
                                             !screen.videoRecordingIsActive(); },
                                kYouTubeWaitMs * 3))
        << camera.movies().size() - before.size() << " new movies";
    QStringList made = camera.movies();
    for (const QString& old : before) made.removeOne(old);
    ASSERT_EQ(made.size(), 1);
    const MovieReader::Movie movie = MovieReader::read(made[0], false);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    EXPECT_FALSE(movie.pictures.empty());
    EXPECT_GT(MovieReader::probeDuration(made[0]), 1.5) << "more than 2 s were recorded";
}

// The videos' disk with more free than the old 1 MiB start margin but less
// than a running recording needs (two 20-second checks at 8 Mbit/s): "Go
// Live" with saving to disk is refused with the free-space alert, saying
// what is free and what is needed, before any broadcast is made, so the
// user's event is not spent on a broadcast that would end at once.
TEST(YouTubeEndToEnd, GoLiveWithoutRoomToRecordIsRefusedBeforeAnyBroadcastIsMade) {
    SmallTmpfs disk(AppPaths::documentsDir(), 20 * 1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk needs root";
    YouTubeCamera camera(true, true);
    ASSERT_TRUE(camera.started);
    const RecordingSpace space = TQUtils::recordingSpace(Settings::getInstance());
    ASSERT_GT(space.freeBytes, TQUtils::kFreeSpaceMargin);
    ASSERT_LT(space.freeBytes, space.neededBytes);
    YouTubeWindow* window = camera.openScreen();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->status().text() == "Logged into account: Riverside Hoops"; },
                                kYouTubeWaitMs));
    camera.alerts.clear();
    window->eventTextField().clear();
    QTest::keyClicks(&window->eventTextField(), "Final");
    window->goLiveButton().click();

    ASSERT_TRUE(camera.alerts.lastAlert());
    EXPECT_EQ(camera.alerts.lastAlert()->title, "Not Enough Free Space");
    const QString message = camera.alerts.lastAlert()->message;
    EXPECT_TRUE(message.contains(QStringLiteral("needs %1 MB free").arg(TQDisk::MBFormatter(space.neededBytes))))
        << message.toStdString();
    EXPECT_TRUE(message.contains("MB are free")) << message.toStdString();
    EXPECT_TRUE(window->status().text().startsWith("Not enough free space")) << window->status().text().toStdString();
    QTest::qWait(200);
    EXPECT_TRUE(camera.platform.requestsTo("/liveBroadcasts", "POST").empty()) << "no broadcast is made";
    EXPECT_EQ(camera.platform.broadcastCount(), 0u);
    EXPECT_FALSE(camera.screen->liveStreamingIsActive());
    EXPECT_FALSE(camera.screen->videoRecordingIsActive());
    EXPECT_TRUE(window->goLiveButton().isEnabled()) << "offered again once there is room";
}

// Quit works at every step of the broadcast's set-up, while the platform's
// window holds the camera screen: Ctrl+Q typed in that window, or the camera
// window's close box. A broadcast made but not yet live is deleted before the
// program goes, as "Done" would, with the same bounded wait as when live.
struct SetUpQuit {
    const char* name;
    bool made;     // the broadcast exists (its stream never reports ready), else only signed in
    bool byCtrlQ;  // else the camera window is closed
};
void PrintTo(const SetUpQuit& c, std::ostream* out) { *out << c.name; }

class YouTubeSetUpQuit : public ::testing::TestWithParam<SetUpQuit> {};

TEST_P(YouTubeSetUpQuit, QuitsAndLeavesNoBroadcastBehind) {
    const SetUpQuit& c = GetParam();
    YouTubeCamera camera(false, true);
    ASSERT_TRUE(camera.started);
    camera.platform.setNewStreamsStatus("inactive");  // the stream is never ready: no broadcast goes live
    YouTubeWindow* opened = camera.openScreen();
    ASSERT_TRUE(opened);
    YouTubeWindow& window = *opened;
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.status().text() == "Logged into account: Riverside Hoops"; },
                                kYouTubeWaitMs));
    std::string id;
    if (c.made) {
        QTest::keyClicks(&window.eventTextField(), "Quarter-final");
        window.goLiveButton().click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return camera.screen->liveStreamingIsActive(); }, kYouTubeWaitMs))
            << window.status().text().toStdString();
        ASSERT_TRUE(camera.youTube->controller() && camera.youTube->controller()->liveEvent());
        id = camera.youTube->controller()->liveEvent()->getIdentifier().toStdString();
        ASSERT_TRUE(camera.platform.broadcastStatus(id).has_value());
    }
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(camera.view->isEnabled()) << "still set up: the camera screen waits";

    // The program's quit path, its event loop's end counted.
    ManualClock clock{0};
    FakeBackgroundTasks tasks{clock};
    FakeIdle idle;
    AppDelegate delegate{Settings::getInstance().defaults(), Scheduler::main(), tasks, idle};
    delegate.setMainViewController(camera.screen.get());
    QuitWatchdog watchdog([](int) {});
    int loopEnds = 0;
    std::optional<std::string> statusAtQuit = std::string("never asked");
    ApplicationQuit quit(delegate, *camera.cameraWindow, watchdog, [&](int) {
        ++loopEnds;
        statusAtQuit = c.made ? camera.platform.broadcastStatus(id) : std::nullopt;
    });
    if (c.byCtrlQ) {
        ASSERT_TRUE(WindowActivation::activate(&window, kYouTubeWaitMs));
        QTest::keyClick(&window.eventTextField(), Qt::Key_Q, Qt::ControlModifier);
    } else {
        // Qt drops a window manager's close of a window that a modal window blocks.
        ASSERT_EQ(QGuiApplication::modalWindow(), nullptr);
        camera.cameraWindow->close();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return loopEnds > 0; }, kYouTubeWaitMs)) << window.status().text().toStdString();
    EXPECT_EQ(loopEnds, 1);
    EXPECT_EQ(statusAtQuit, std::nullopt) << "deleted before the program goes";
    if (c.made) {
        EXPECT_EQ(camera.platform.requestsTo("/liveBroadcasts", "DELETE").size(), 1u);
    }
    EXPECT_EQ(camera.platform.broadcastCount(), 0u);
    EXPECT_FALSE(camera.cameraWindow->isVisible());
}

const SetUpQuit kSetUpQuits[] = {
    {"CtrlQWhileSignedInOnly", false, true},
    {"CtrlQWithTheBroadcastMadeButNotLive", true, true},
    {"TheCameraWindowsCloseBoxWithTheBroadcastMadeButNotLive", true, false},
};
INSTANTIATE_TEST_SUITE_P(Table, YouTubeSetUpQuit, ::testing::ValuesIn(kSetUpQuits),
                         [](const ::testing::TestParamInfo<SetUpQuit>& info) { return std::string(info.param.name); });
