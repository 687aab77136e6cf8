/*
 * A test fixture serves a local site with a go-live page, a follow-up page and plain-text
 * instructions, then wires the camera screen controller, its view and the web page presenter to a
 * local RTMP server. SetUp writes every default and the account before the controller exists, so
 * the controller and presenter read them. The session factory captures the screen and view, which
 * are created after it, so it can only be called once both exist. Status texts from
 * liveStatusRequested collect in overlayTexts for tests to wait on.
 */
#pragma once
// The live web page screen over the program's camera screen on the test
// pattern, its "Start Preview" publishing to a local nginx-rtmp: the set-up
// of the tests that stream from the page.
#include "WebEngineAsRoot.h"
#include "main_screen/MainScreenFakes.h"

#include "app/LiveStreamAccount.h"
#include "main_screen/CameraScreenView.h"
#include "main_screen/MainScreenLiveSession.h"
#include "support/NginxRtmpServer.h"
#include "support/ServedInBackground.h"
#include "web_page/WebPagePresenter.h"
#include "web_page/WebViewWindow.h"

#include <QPushButton>
#include <QTest>
#include <httplib.h>
#include <memory>
#include <thread>

// The account's live page and the support site's instruction text.
struct GoLiveSite {
    httplib::Server server;
    std::thread serving;
    int port = 0;

    GoLiveSite() {
        // The handler reads port when a request arrives, after bind_to_any_port has set it, so the
        // away link points at this server under the name localhost. The other links cover several
        // schemes and disguised javascript: forms, and nag() raises 40 alerts in a row.
        server.Get("/live", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(QStringLiteral(
                              "<html><head><title>Go Live</title></head><body>"
                              "<h1>Go live</h1><p>Server URL and stream key are on this page.</p>"
                              "<button id='go'>Go Live</button>"
                              "<a id='file' href='file:///etc/hostname'>a file</a> "
                              "<a id='script' href=\"javascript:document.title='script ran'\">a script</a> "
                              "<a id='script-tab' href=\"java&#9;script:document.title='script ran'\">tab</a> "
                              "<a id='script-newline' href=\"java&#10;script:document.title='script ran'\">line</a> "
                              "<a id='script-blank' href=\" &#1;JaVaScRiPt:document.title='script ran'\">blank</a> "
                              "<svg width='40' height='20'><a id='script-svg' "
                              "href=\"javascript:document.title='script ran'\"><text y='15'>svg</text></a></svg> "
                              "<a id='data' href='data:text/html,<b>data</b>'>data</a> "
                              "<a id='away' href='http://localhost:%1/elsewhere'>another site</a> "
                              "<a id='same' href='/live/next'>next step</a>"
                              "<script>function nag() { for (var i = 0; i < 40; ++i) alert('<b>Go live now</b> ' + i); }"
                              "</script>"
                              "</body></html>")
                              .arg(port)
                              .toStdString(),
                          "text/html");
        });
        server.Get("/live/next", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html><head><title>Next</title></head><body>next</body></html>", "text/html");
        });
        server.Get("/livestreaming/fb_live_instructions.txt", [](const httplib::Request&, httplib::Response& r) {
            // The tag lets a test check that the instructions are shown as plain text, not
            // rendered.
            r.set_content("1) Sign in on the page below\n2) Press 'Start Preview'\n<b>not bold</b>", "text/plain");
        });
        // The port is chosen here and kept before serving starts, so url() and the /live handler
        // see it.
        port = server.bind_to_any_port("127.0.0.1");
        serving = servedInBackground(server);
    }
    ~GoLiveSite() {
        // Stopping first lets the background thread return, so the join that follows can finish.
        server.stop();
        serving.join();
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(QString::number(port), path); }
};

// The program's camera screen on the test pattern, with the web page screen
// wired as main.cpp wires it, for a type-4 account that publishes to a local
// nginx-rtmp and records beside the stream.
class WebPageEndToEnd : public ::testing::Test {
protected:
    static constexpr int kWaitMs = 30000;  // generous: a slow machine must not fail, only take longer

    GoLiveSite site;
    NginxRtmpServer nginx;
    Settings& settings = Settings::getInstance();
    // Records each URL the presenter hands to the browser callback, so no real browser opens.
    QList<QUrl> toBrowser;
    std::unique_ptr<WebPagePresenter> webPage;
    NotificationCenter center;
    std::unique_ptr<UIEngine> ui;
    RecordingAlertPresenter alerts;
    FakeRemote remote;
    std::unique_ptr<MainViewController> screen;
    std::unique_ptr<CameraScreenView> view;
    QStringList overlayTexts;

    void SetUp() override {
        allowWebEngineAsRoot();
        qputenv("VARDLO_CAMERA", "test");
        useMemorySecretStore();
        QString error;
        // nginx must run before the account is built, because its rtmpUrl becomes the account's
        // stream link.
        ASSERT_TRUE(nginx.start(&error)) << error.toStdString();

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
        // The key is the stream name that the tests later find under
        // nginx.recordingPath("webpage").
        account.key = "webpage";
        account.addToLiveStreamAccounts(defaults, SecretStore::shared());
        // Applies the defaults written above before the presenter and controller are built from
        // these settings.
        settings.setPreferences();

        webPage = std::make_unique<WebPagePresenter>(
            settings, WebPageSites{QUrl("https://studio.example.com"), QUrl(site.url(""))}, [this](const QUrl& url) {
                toBrowser << url;
                return true;
            });
        ui = std::make_unique<UIEngine>(center, nullptr);
        TQAlert::setPresenter(&alerts);
        MainViewController::Services services;
        services.remote = &remote;
        // Called only after screen and view have been assigned, since it dereferences both.
        services.makeSession = [this](const LiveStreamAccount& a) -> std::unique_ptr<MainScreenSession> {
            return MainScreenLiveSession::make(a, settings, *screen, view.get());
        };
        services.webPage = webPage->hooks();
        screen = std::make_unique<MainViewController>(settings, SBStorage::getInstance(), SecretStore::shared(), *ui,
                                                      Scheduler::main(), services);
        view = std::make_unique<CameraScreenView>(*screen, *ui, Scheduler::main());
        view->resize(1280, 720);
        view->show();
        screen->viewDidLoad();
        // Tests start only after launch completes, so a slow camera start is not mistaken for a
        // failed stream.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kWaitMs));
        // Connected after launch, so only status texts from the test's own actions are collected.
        QObject::connect(screen.get(), &MainViewController::liveStatusRequested,
                         [this](const QString& text, bool) { overlayTexts << text; });
    }

    void TearDown() override {
        // The view is destroyed before the controller it was built on, and the controller before
        // the presenter whose hooks it holds.
        view.reset();
        screen.reset();
        webPage.reset();
        // Clears the presenter pointer so later alerts do not reach this fixture's alerts member
        // after it is destroyed.
        TQAlert::setPresenter(nullptr);
    }

    // The camera's record button opens the page; once it has loaded, "Start
    // Preview" publishes, and the recording runs beside the stream.
    void openThePageAndStartPreview() {
        screen->toggleStartRecordingFromUI();
        ASSERT_TRUE(QTest::qWaitFor([&] { return webPage->isShown(); }, kWaitMs));
        WebViewController& page = webPage->controller();
        // The wait also ends when loading stops without enabling Start, so a failed load fails
        // quickly and the next assert prints the page's status text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.startButtonEnabled() || !page.activitySpinning(); }, kWaitMs));
        ASSERT_TRUE(page.startButtonEnabled()) << page.statusText().toStdString();
        webPage->window()->startButton().click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlayTexts.contains("Connected"); }, kWaitMs))
            << overlayTexts.join(" | ").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->videoRecordingIsActive(); }, kWaitMs));
        // A missing reading counts as zero, and more than 20000 bytes received shows that media,
        // not just a handshake, is arriving.
        ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.bytesIn().value_or(0) > 20000; }, kWaitMs));
    }
};
