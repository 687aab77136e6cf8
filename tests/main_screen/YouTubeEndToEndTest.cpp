// The video platform's live screen for real, over the real camera screen on
// the test pattern: its "Go Live" makes a broadcast on the local fake of the
// platform's API, the camera publishes to a local nginx-rtmp at the
// ingestion address and key the broadcast returned, the broadcast goes live,
// and stopping the stream completes it and closes the screen.
#include "MainScreenFakes.h"
#include "live/FakeYouTubeServer.h"

#include "app/LiveStreamAccount.h"
#include "live/YouTubeWindow.h"
#include "live/youtube/YouTubeApi.h"
#include "live/youtube/YouTubeTokens.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "main_screen/YouTubePresenter.h"
#include "support/NginxRtmpServer.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
constexpr int kWaitMs = 30000;  // generous: a slow machine must not fail, only take longer

void saveRendering(QWidget& widget, const QString& name) {
    if (const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR"); !dir.isEmpty())
        widget.grab().save(QDir(dir).filePath(name));
}
}  // namespace

TEST(YouTubeEndToEnd, GoLivePublishesTheCameraToTheBroadcastsIngestionAddressAndTheStopCompletesIt) {
    qputenv("VARDLO_CAMERA", "test");
    useMemorySecretStore();
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();
    FakeYouTubeServer platform;
    // The platform takes the stream at the local server; a new stream has its settings ("ready").
    platform.setIngestionAddress(nginx.rtmpUrl("live", QString()).chopped(1).toStdString());
    platform.setNewStreamsStatus("ready");
    platform.setChannel(QJsonObject{{"id", "UC1"}, {"snippet", QJsonObject{{"title", "Riverside Hoops"}}}});

    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    defaults.setBool("ShowStopConfirmationKey", false);
    defaults.setBool("SettingsSoundEffects2Key", false);
    defaults.setBool("SettingsLiveStreamIsOnKey", true);
    defaults.setBool("SettingsLiveStreamSaveToDiskKey", false);
    defaults.setBool("SettingsLiveStreamUseSeparateUX", false);
    LiveStreamAccount channel("Channel");
    channel.type = static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI);
    channel.addToLiveStreamAccounts(defaults, SecretStore::shared());
    settings.setPreferences();

    // The client over the fake, signed in already.
    MemorySecretStore tokens{true};
    ASSERT_TRUE((YouTubeTokens{"access-1", "refresh-1"}.save(tokens).ok()));
    const QString base = platform.base();
    const std::map<QString, QString> config{
        {"api_key", "AIzaSyTestKey-0123456789_abcdefghijklmn"},
        {"client_id", "1234567890123-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com"},
        {"scope", "https://www.googleapis.com/auth/youtube"},
        {"auth_url", base + "/o/oauth2/auth"},
        {"token_url", base + "/token"},
        {"api_base", base + "/youtube/v3"},
        {"watch_link", "https://www.youtube.com/watch?v=%1"}};
    YouTubeServices clientServices;
    clientServices.config = [&config](const QString& name) {
        const auto it = config.find(name);
        return it == config.end() ? QString() : it->second;
    };
    clientServices.secrets = &tokens;
    clientServices.openUrl = [](const QUrl&) {};
    YouTubeApi api(clientServices);

    NotificationCenter center;
    UIEngine ui{center, nullptr};
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    FakeRemote remote;
    std::unique_ptr<MainViewController> screen;
    std::unique_ptr<CameraScreenView> view;
    QStringList copied;
    YouTubePresenter youTube(
        settings, [&api]() -> YouTubeApi& { return api; }, Scheduler::main(),
        {[&copied](const QString& text) { copied << text; }, [](const QUrl&) { return true; }},
        [&view]() -> QWidget* { return view.get(); });
    MainViewController::Services services;
    services.remote = &remote;
    services.freeSpaceIsAvailableOnDisk = [] { return true; };
    services.makeSession = [&](const LiveStreamAccount& a) -> std::unique_ptr<MainScreenSession> {
        return MainScreenLiveSession::make(a, settings, *screen, view.get());
    };
    services.videoPlatform = youTube.hooks();
    screen = std::make_unique<MainViewController>(settings, SBStorage::getInstance(), SecretStore::shared(), ui,
                                                  Scheduler::main(), services);
    view = std::make_unique<CameraScreenView>(*screen, ui, Scheduler::main());
    view->resize(1280, 720);
    view->show();
    screen->viewDidLoad();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kWaitMs));

    // Starting the stream of a video platform account opens its screen; nothing is published yet.
    screen->startLiveStreamRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return youTube.window() && youTube.window()->isVisible(); }, kWaitMs));
    EXPECT_EQ(remote.responses, QStringList{"3:0"});
    YouTubeWindow& window = *youTube.window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.status().text() == "Logged into account: Riverside Hoops"; },
                                kWaitMs))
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
                                kWaitMs))
        << window.status().text().toStdString();
    YouTubeViewController& controller = *youTube.controller();
    ASSERT_TRUE(controller.liveEvent().has_value());
    const std::string id = controller.liveEvent()->getIdentifier().toStdString();
    const QString key = controller.liveEvent()->streamName;
    EXPECT_TRUE(key.startsWith("key-"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.bytesIn().value_or(0) > 20000; }, kWaitMs))
        << window.status().text().toStdString() << " " << nginx.stat().toStdString();
    EXPECT_TRUE(nginx.stat().contains(key)) << "published under the broadcast's stream key";

    // The stream is ready: 3 seconds later the broadcast goes live.
    ASSERT_TRUE(QTest::qWaitFor([&] { return platform.broadcastStatus(id) == std::optional<std::string>("live"); },
                                kWaitMs))
        << window.status().text().toStdString();
    // The platform's answer reaches the screen after the platform changed the broadcast.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.status().text() == "Live on YouTube"; }, kWaitMs))
        << window.status().text().toStdString();
    EXPECT_TRUE(window.endButton().isEnabled());
    saveRendering(window, "youtube-live.png");

    // Stopping the stream completes the broadcast and closes the screen.
    screen->liveStopAction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !youTube.exists(); }, kWaitMs)) << window.status().text().toStdString();
    EXPECT_EQ(platform.broadcastStatus(id), std::optional<std::string>("complete"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->liveStreamingIsActive(); }, kWaitMs));
    const uint64_t bytesAtStop = nginx.bytesIn().value_or(0);
    QTest::qWait(1000);
    EXPECT_EQ(nginx.bytesIn().value_or(0), bytesAtStop) << "nothing published after the stop";
    EXPECT_FALSE(alerts.visibleToast()) << alerts.visibleToast()->message.toStdString();
    EXPECT_EQ(settings.liveStreamEventName(), "Final: Hawks v Owls") << "kept for the next broadcast";
    EXPECT_TRUE(LiveStreamAccount::selectedAccount(defaults, SecretStore::shared()).key.isEmpty())
        << "the stored account never held the broadcast's key";

    view.reset();
    screen.reset();
    TQAlert::setPresenter(nullptr);
}
