// The live web page screen for real: a web view (offscreen) showing a page
// of a local web server, over the real camera screen on the test pattern.
// Its "Start Preview" starts publishing to a local nginx-rtmp, and
// "kLiveStreamStopSelected" stops the recording and the stream. Navigations
// off http and https are refused; a link to another site goes to the browser.
#include "WebEngineAsRoot.h"
#include "main_screen/MainScreenFakes.h"

#include "app/LiveStreamAccount.h"
#include "live/LiveStreamNotifications.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "support/NginxRtmpServer.h"
#include "web_page/NavigationGuardPage.h"
#include "web_page/WebPagePresenter.h"
#include "web_page/WebViewWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>
#include <httplib.h>
#include <thread>

namespace {
constexpr int kWaitMs = 30000;  // generous: a slow machine must not fail, only take longer

// The account's live page and the support site's instruction text.
struct LocalSite {
    httplib::Server server;
    std::thread serving;
    int port = 0;

    LocalSite() {
        server.Get("/live", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(QStringLiteral(
                              "<html><head><title>Go Live</title></head><body>"
                              "<h1>Go live</h1><p>Server URL and stream key are on this page.</p>"
                              "<button id='go'>Go Live</button>"
                              "<a id='file' href='file:///etc/hostname'>a file</a> "
                              "<a id='script' href=\"javascript:document.title='script ran'\">a script</a> "
                              "<a id='data' href='data:text/html,<b>data</b>'>data</a> "
                              "<a id='away' href='http://localhost:%1/elsewhere'>another site</a> "
                              "<a id='same' href='/live/next'>next step</a>"
                              "</body></html>")
                              .arg(port)
                              .toStdString(),
                          "text/html");
        });
        server.Get("/live/next", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><head><title>Next</title></head><body>next</body></html>", "text/html");
        });
        server.Get("/livestreaming/fb_live_instructions.txt", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("1) Sign in on the page below\n2) Press 'Start Preview'\n<b>not bold</b>", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        serving = std::thread([this] { server.listen_after_bind(); });
    }
    ~LocalSite() {
        server.stop();
        serving.join();
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }
};

QString runScript(QWebEngineView& view, const QString& script) {
    std::optional<QString> result;
    view.page()->runJavaScript(script, [&](const QVariant& value) { result = value.toString(); });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, kWaitMs)) return QStringLiteral("(no answer)");
    return *result;
}

void saveRendering(QWidget& widget, const QString& name) {
    if (const QString dir = qEnvironmentVariable("VARDLO_RENDER_DIR"); !dir.isEmpty())
        widget.grab().save(QDir(dir).filePath(name));
}
}  // namespace

TEST(WebPageEndToEnd, StartPreviewPublishesToALocalServerAndTheStopNotificationEndsIt) {
    allowWebEngineAsRoot();
    qputenv("VARDLO_CAMERA", "test");
    useMemorySecretStore();
    LocalSite site;
    NginxRtmpServer nginx;
    QString error;
    ASSERT_TRUE(nginx.start(&error)) << error.toStdString();

    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    defaults.setBool("ShowStopConfirmationKey", false);
    defaults.setBool("SettingsSoundEffects2Key", false);
    defaults.setBool("SettingsLiveStreamIsOnKey", true);
    defaults.setBool("SettingsLiveStreamSaveToDiskKey", true);
    defaults.setBool("SettingsLiveStreamUseSeparateUX", false);
    defaults.setInteger("SettingsLiveStreamSavingStateKey", 2);  // record beside the stream without asking
    defaults.setString("SettingsAlbumName", "Web Page Test");
    defaults.setString("LSFacebookGoLiveLink", site.url("/live"));
    LiveStreamAccount account("Page");
    account.type = static_cast<int64_t>(LiveStreamServiceType::Facebook);
    account.setStreamLink(nginx.rtmpUrl("live", QString()));
    account.key = "webpage";
    account.addToLiveStreamAccounts(defaults, SecretStore::shared());
    settings.setPreferences();

    QList<QUrl> toBrowser;
    WebPagePresenter webPage(settings, WebPageSites{QUrl("https://studio.example.com"), QUrl(site.url(""))},
                             [&](const QUrl& url) {
                                 toBrowser << url;
                                 return true;
                             });
    NotificationCenter center;
    UIEngine ui{center, nullptr};
    RecordingAlertPresenter alerts;
    TQAlert::setPresenter(&alerts);
    FakeRemote remote;
    std::unique_ptr<MainViewController> screen;
    std::unique_ptr<CameraScreenView> view;
    MainViewController::Services services;
    services.remote = &remote;
    services.freeSpaceIsAvailableOnDisk = [] { return true; };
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kWaitMs));
    QStringList overlayTexts;
    QObject::connect(screen.get(), &MainViewController::liveStatusRequested,
                     [&](const QString& text, bool) { overlayTexts << text; });

    // The record button of a type-4 account opens its page; nothing starts yet.
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return webPage.isShown(); }, kWaitMs));
    WebViewWindow& window = *webPage.window();
    WebViewController& page = webPage.controller();
    EXPECT_EQ(window.startButton().text(), "Start Preview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.startButtonEnabled() || !page.activitySpinning(); }, kWaitMs));
    ASSERT_TRUE(page.startButtonEnabled()) << page.statusText().toStdString();
    EXPECT_TRUE(window.webView().isVisible());
    EXPECT_EQ(window.webView().title(), "Go Live");
    EXPECT_FALSE(screen->liveStreamingIsActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.textView().toPlainText().startsWith("1) Sign in"); }, kWaitMs));
    EXPECT_TRUE(window.textView().toPlainText().contains("<b>not bold</b>")) << "shown as plain text";
    saveRendering(window, "web-page-loaded.png");

    // Navigations that leave http and https stay in the page; another site goes to the browser.
    NavigationGuardPage& guard = window.page();
    const QUrl livePage(site.url("/live"));
    for (const char* id : {"file", "data", "script", "away"}) {
        SCOPED_TRACE(id);
        runScript(window.webView(), QStringLiteral("document.getElementById('%1').click(); 'clicked'").arg(id));
        QTest::qWait(300);  // a navigation that started would by now be under way or refused
        EXPECT_EQ(window.webView().url(), livePage);
    }
    EXPECT_EQ(window.webView().title(), "Go Live") << "the javascript: link did not run";
    EXPECT_EQ(runScript(window.webView(), "document.getElementById('away') ? 'page' : 'replaced'"), "page");
    EXPECT_TRUE(guard.refused().contains(QUrl(site.url("/elsewhere").replace("127.0.0.1", "localhost"))));
    EXPECT_EQ(toBrowser, QList<QUrl>{QUrl(site.url("/elsewhere").replace("127.0.0.1", "localhost"))});
    runScript(window.webView(), "window.location.href = 'file:///etc/passwd'; 'set'");
    QTest::qWait(300);
    EXPECT_EQ(window.webView().url(), livePage);
    // A link of the same site is followed.
    runScript(window.webView(), "document.getElementById('same').click(); 'clicked'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.webView().title() == "Next"; }, kWaitMs));
    int loads = 0;
    QObject::connect(&guard, &QWebEnginePage::loadFinished, [&](bool) { ++loads; });
    runScript(window.webView(), "history.back(); 'back'");
    ASSERT_TRUE(QTest::qWaitFor([&] { return loads > 0 && window.webView().url() == livePage; }, kWaitMs));

    // "Start Preview": the camera screen publishes to the local server, the recording with it.
    ASSERT_TRUE(page.startButtonEnabled());
    window.startButton().click();
    EXPECT_EQ(window.statusLabel().text(), "Preview Starting...");
    EXPECT_FALSE(window.startButton().isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlayTexts.contains("Connected"); }, kWaitMs))
        << overlayTexts.join(" | ").toStdString() << " " << (alerts.visibleToast() ? alerts.visibleToast()->message.toStdString() : "");
    EXPECT_TRUE(screen->liveStreamingIsActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.startButton().text() == "Streaming..."; }, kWaitMs));
    EXPECT_FALSE(window.startButton().isEnabled());
    EXPECT_TRUE(window.webView().isVisible());
    EXPECT_EQ(window.statusLabel().text(), "Preview Starting...");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->videoRecordingIsActive(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.bytesIn().value_or(0) > 20000; }, kWaitMs));
    QTest::qWait(1500);  // more than a second recorded, so the stop saves it
    saveRendering(window, "web-page-streaming.png");

    // The stop notification ends the stream and the recording.
    NotificationCenter::defaultCenter().post(kLiveStreamStopSelected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlayTexts.contains("Stopped"); }, kWaitMs))
        << overlayTexts.join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->videoRecordingIsActive() && !screen->liveStreamingIsActive(); },
                                kWaitMs));
    const uint64_t bytesAtStop = nginx.bytesIn().value_or(0);
    QTest::qWait(1000);
    EXPECT_EQ(nginx.bytesIn().value_or(0), bytesAtStop) << "nothing published after the stop";
    EXPECT_GT(QFileInfo(nginx.recordingPath("webpage")).size(), 10000);

    // "Done" closes the page.
    window.doneButton().click();
    EXPECT_FALSE(webPage.isShown());

    view.reset();
    screen.reset();
    TQAlert::setPresenter(nullptr);
}

TEST(WebPageEndToEnd, APageThatCannotLoadSaysWhyAndKeepsStartOff) {
    allowWebEngineAsRoot();
    useMemorySecretStore();
    Settings& settings = Settings::getInstance();
    UserDefaults& defaults = settings.defaults();
    // A port nothing listens on.
    defaults.setString("LSFacebookGoLiveLink", QStringLiteral("http://127.0.0.1:%1/live").arg(NginxRtmpServer::freePort()));
    LiveStreamAccount account("Page");
    account.type = static_cast<int64_t>(LiveStreamServiceType::Facebook);
    account.addToLiveStreamAccounts(defaults, SecretStore::shared());
    settings.setPreferences();
    WebPagePresenter webPage(settings, WebPageSites{QUrl("https://studio.example.com"), QUrl("http://127.0.0.1:1")},
                             [](const QUrl&) { return true; });
    webPage.open();
    WebViewWindow& window = *webPage.window();
    EXPECT_EQ(window.statusLabel().text(), "Loading...");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !webPage.controller().activitySpinning(); }, kWaitMs));
    EXPECT_TRUE(window.statusLabel().text().startsWith("The live page did not load: ")) << window.statusLabel().text().toStdString();
    EXPECT_FALSE(window.startButton().isEnabled());
    EXPECT_FALSE(window.webView().isVisible());
    EXPECT_EQ(window.textView().toPlainText(), WebPageInstructions::kBuiltInText);
    saveRendering(window, "web-page-failed.png");

    // A javascript: address as the page is not given to the view.
    defaults.setString("LSFacebookGoLiveLink", "javascript:document.title='script ran'");
    settings.setPreferences();
    webPage.open();
    QTest::qWait(300);
    EXPECT_NE(window.webView().title(), "script ran");
    EXPECT_TRUE(window.statusLabel().text().contains("not an http or https address"));
    // Closing the window is "Done".
    window.close();
    EXPECT_FALSE(webPage.isShown());
}
