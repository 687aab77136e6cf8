// The live web page screen for real (an offscreen web view on a local page)
// over the real camera screen on the test pattern, when the camera screen
// refuses the start that "Start Preview" asks for: the page offers "Start
// Preview" again and says why, instead of waiting at "Preview Starting..."
// for a stream that never comes.
#include "WebEngineAsRoot.h"
#include "main_screen/MainScreenFakes.h"

#include "app/LiveStreamAccount.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "web_page/WebPagePresenter.h"
#include "web_page/WebViewWindow.h"
#include "LivePageSite.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>

namespace {
constexpr int kRefusalWaitMs = 30000;  // generous: a slow machine must not fail, only take longer
}  // namespace

TEST(WebPageStartRefused, StartPreviewThatTheCameraRefusesOffersTheStartAgainWithTheReason) {
    const struct {
        const char* name;
        const char* key;
        bool freeSpace;
        const char* reason;  // the page's status line starts so
    } cases[] = {
        {"no stream key", "", true, "Make sure your Live Stream settings (Stream Link and Stream Key)"},
        {"no free space to record beside the stream", "webpage", false, "Not enough free space"},
    };
    allowWebEngineAsRoot();
    qputenv("VARDLO_CAMERA", "test");
    useMemorySecretStore();
    LivePageSite site;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings& settings = Settings::getInstance();
        UserDefaults& defaults = settings.defaults();
        defaults.setBool("ShowStopConfirmationKey", false);
        defaults.setBool("SettingsSoundEffects2Key", false);
        defaults.setBool("SettingsLiveStreamIsOnKey", true);
        defaults.setBool("SettingsLiveStreamSaveToDiskKey", true);
        defaults.setBool("SettingsLiveStreamUseSeparateUX", false);
        defaults.setString("LSFacebookGoLiveLink", site.url("/next"));
        LiveStreamAccount account("Page");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Facebook);
        account.setStreamLink("rtmp://127.0.0.1:1/live/");
        account.key = c.key;
        account.addToLiveStreamAccounts(defaults, SecretStore::shared());
        settings.setPreferences();

        WebPagePresenter webPage(settings, WebPageSites{QUrl("https://studio.example.com"), QUrl(site.url(""))},
                                 [](const QUrl&) { return true; });
        NotificationCenter center;
        UIEngine ui(center, nullptr);
        RecordingAlertPresenter alerts;
        TQAlert::setPresenter(&alerts);
        FakeRemote remote;
        std::unique_ptr<MainViewController> screen;
        std::unique_ptr<CameraScreenView> view;
        MainViewController::Services services;
        services.remote = &remote;
        services.recordingSpace = [&] { return TQUtils::recordingSpace(c.freeSpace ? int64_t{1} << 40 : 0, settings); };
        services.makeSession = [&](const LiveStreamAccount& a) -> std::unique_ptr<MainScreenSession> {
            return MainScreenLiveSession::make(a, settings, *screen, view.get());
        };
        services.webPage = webPage.hooks();
        screen = std::make_unique<MainViewController>(settings, SBStorage::getInstance(), SecretStore::shared(), ui,
                                                      Scheduler::main(), services);
        view = std::make_unique<CameraScreenView>(*screen, ui, Scheduler::main());
        view->resize(1280, 720);
        view->show();
        screen->viewDidLoad();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kRefusalWaitMs));

        screen->toggleStartRecordingFromUI();
        ASSERT_TRUE(QTest::qWaitFor([&] { return webPage.isShown(); }, kRefusalWaitMs));
        WebViewWindow& window = *webPage.window();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.startButton().isEnabled(); }, kRefusalWaitMs))
            << window.statusLabel().text().toStdString();

        window.startButton().click();
        // The refusal is told at once: the user sees it and the page offers the start again.
        QTest::qWait(300);
        EXPECT_FALSE(screen->liveStreamingIsActive());
        EXPECT_FALSE(screen->videoRecordingIsActive());
        EXPECT_TRUE(alerts.visibleToast() || alerts.alertCount() > 0) << "the user is told at once";
        EXPECT_EQ(window.startButton().text(), "Start Preview");
        EXPECT_TRUE(window.startButton().isEnabled()) << "not stuck at \"Preview Starting...\"";
        EXPECT_TRUE(window.statusLabel().text().startsWith(c.reason)) << window.statusLabel().text().toStdString();
        EXPECT_TRUE(window.webView().isVisible()) << "the page is shown again";
        if (const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR"); !dir.isEmpty())
            window.grab().save(QDir(dir).filePath(QStringLiteral("web-page-start-refused-%1.png").arg(&c - cases)));

        window.doneButton().click();
        view.reset();
        screen.reset();
        TQAlert::setPresenter(nullptr);
    }
}
