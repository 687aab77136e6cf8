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
#include "main_screen/ScreenButton.h"
#include "web_page/NavigationGuardPage.h"
#include "web_page/ScriptDialog.h"
#include "web_page/WebPagePresenter.h"
#include "web_page/WebViewWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <httplib.h>
#include <thread>
#include "support/ServedInBackground.h"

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
            r.set_content("1) Sign in on the page below\n2) Press 'Start Preview'\n<b>not bold</b>", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        serving = servedInBackground(server);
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

// The program's camera screen on the test pattern, with the web page screen
// wired as main.cpp wires it, for a type-4 account that publishes to a local
// nginx-rtmp and records beside the stream.
class WebPageEndToEnd : public ::testing::Test {
protected:
    LocalSite site;
    NginxRtmpServer nginx;
    Settings& settings = Settings::getInstance();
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
        account.key = "webpage";
        account.addToLiveStreamAccounts(defaults, SecretStore::shared());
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->launchIsComplete(); }, kWaitMs));
        QObject::connect(screen.get(), &MainViewController::liveStatusRequested,
                         [this](const QString& text, bool) { overlayTexts << text; });
    }

    void TearDown() override {
        view.reset();
        screen.reset();
        webPage.reset();
        TQAlert::setPresenter(nullptr);
    }

    // The camera's record button opens the page; once it has loaded, "Start
    // Preview" publishes, and the recording runs beside the stream.
    void openThePageAndStartPreview() {
        screen->toggleStartRecordingFromUI();
        ASSERT_TRUE(QTest::qWaitFor([&] { return webPage->isShown(); }, kWaitMs));
        WebViewController& page = webPage->controller();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page.startButtonEnabled() || !page.activitySpinning(); }, kWaitMs));
        ASSERT_TRUE(page.startButtonEnabled()) << page.statusText().toStdString();
        webPage->window()->startButton().click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlayTexts.contains("Connected"); }, kWaitMs))
            << overlayTexts.join(" | ").toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->videoRecordingIsActive(); }, kWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.bytesIn().value_or(0) > 20000; }, kWaitMs));
    }
};

TEST_F(WebPageEndToEnd, StartPreviewPublishesToALocalServerAndTheStopNotificationEndsIt) {
    // The record button of a type-4 account opens its page; nothing starts yet.
    screen->toggleStartRecordingFromUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return webPage->isShown(); }, kWaitMs));
    WebViewWindow& window = *webPage->window();
    WebViewController& page = webPage->controller();
    EXPECT_EQ(window.startButton().text(), "Start Preview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.startButtonEnabled() || !page.activitySpinning(); }, kWaitMs));
    ASSERT_TRUE(page.startButtonEnabled()) << page.statusText().toStdString();
    EXPECT_TRUE(window.webView().isVisible());
    EXPECT_EQ(window.webView().title(), "Go Live");
    EXPECT_FALSE(screen->liveStreamingIsActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.textView().toPlainText().startsWith("1) Sign in"); }, kWaitMs));
    EXPECT_TRUE(window.textView().toPlainText().contains("<b>not bold</b>")) << "shown as plain text";
    saveRendering(window, "web-page-loaded.png");
    // The camera's own record button, with the page open, starts nothing: it points at "Start Preview".
    screen->toggleStartRecordingFromUI();
    QTest::qWait(300);  // a start would by now be connecting
    EXPECT_FALSE(screen->liveStreamingIsActive());
    EXPECT_FALSE(screen->videoRecordingIsActive());
    EXPECT_EQ(window.statusLabel().text(), WebViewController::kPressStartText);
    EXPECT_TRUE(window.startButton().isEnabled());

    // Navigations that leave http and https stay in the page; another site goes to the browser.
    NavigationGuardPage& guard = window.page();
    const QUrl livePage(site.url("/live"));
    for (const char* id : {"file", "data", "script", "script-tab", "script-newline", "script-blank", "script-svg", "away"}) {
        SCOPED_TRACE(id);
        // An SVG link has no click(): a click event does the same.
        runScript(window.webView(),
                  QStringLiteral("var link = document.getElementById('%1'); if (link.click) link.click(); else "
                                 "link.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true})); "
                                 "'clicked'")
                      .arg(id));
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
    EXPECT_EQ(window.statusLabel().text(), "") << "the state is on the button";
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->videoRecordingIsActive(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.bytesIn().value_or(0) > 20000; }, kWaitMs));
    // More than a second recorded, so the stop saves it: counted in the
    // movie's own time, which a busy machine does not shorten.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->movieWriterDuration() >= 1.5; }, kWaitMs));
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
    // The page shows the stop, and offers the start again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.startButton().text() == "Start Preview"; }, kWaitMs))
        << window.startButton().text().toStdString();
    EXPECT_TRUE(window.startButton().isEnabled());
    EXPECT_EQ(window.statusLabel().text(), WebViewController::kStoppedText);
    saveRendering(window, "web-page-stopped.png");

    // "Done" closes the page.
    window.doneButton().click();
    EXPECT_FALSE(webPage->isShown());
}

namespace {
// The page's dialog on screen now, whichever kind the page gets.
QDialog* visibleDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}
}  // namespace

// A page that alerts again after each answer: the user can still stop the
// stream on the camera window, and can refuse the page's further dialogs.
TEST_F(WebPageEndToEnd, APageAlertingInALoopCannotKeepTheUserFromStopping) {
    openThePageAndStartPreview();
    if (HasFatalFailure()) return;
    // More than a second recorded, so the stop saves it: counted in the
    // movie's own time, which a busy machine does not shorten.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->movieWriterDuration() >= 1.5; }, kWaitMs));
    WebViewWindow& window = *webPage->window();
    window.page().runJavaScript(QStringLiteral("setTimeout(nag, 0); 'nagging'"));

    // The page's dialog waits in a loop of its own, so the user acts from timers.
    enum class Step { WaitForDialog, WaitForStop, CloseDialogs, Done } step = Step::WaitForDialog;
    QElapsedTimer bound;  // a bound on a broken run, never a pace
    bound.start();
    QString dialogText;
    bool stoppedWhileTheDialogWasUp = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QDialog* dialog = visibleDialog();
        switch (step) {
        case Step::WaitForDialog:
            if (dialog) {
                for (QLabel* label : dialog->findChildren<QLabel*>())
                    if (label->text().contains("Go live now")) dialogText = label->text();
                saveRendering(*dialog, "web-page-alert.png");
                // "Stop" on the camera window, through the window system as a real click goes.
                ScreenButton* stop = view->stopButton();
                QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {},
                                  stop->mapTo(view.get(), stop->rect().center()));
                step = Step::WaitForStop;
            } else if (bound.elapsed() > kWaitMs) {
                step = Step::CloseDialogs;
            }
            break;
        case Step::WaitForStop:
            if (!screen->videoRecordingIsActive() && !screen->liveStreamingIsActive()) {
                stoppedWhileTheDialogWasUp = dialog != nullptr;
                step = Step::CloseDialogs;
            } else if (bound.elapsed() > 2 * kWaitMs) {
                step = Step::CloseDialogs;
            }
            break;
        case Step::CloseDialogs:
            if (!dialog) {
                step = Step::Done;
            } else if (auto* script = qobject_cast<ScriptDialog*>(dialog)) {
                script->refuseMoreBox().setChecked(true);
                script->accept();
            } else {
                dialog->reject();
            }
            break;
        case Step::Done:
            break;
        }
    });
    user.start(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return step == Step::Done; }, 4 * kWaitMs));
    user.stop();

    EXPECT_TRUE(stoppedWhileTheDialogWasUp) << "the camera window's Stop took no input while the page's dialog was up";
    EXPECT_EQ(dialogText, "<b>Go live now</b> 0") << "the page's words, as plain text";
    EXPECT_TRUE(window.page().dialogsRefused());
    const uint64_t bytesAtStop = nginx.bytesIn().value_or(0);
    QTest::qWait(1000);
    EXPECT_EQ(nginx.bytesIn().value_or(0), bytesAtStop) << "nothing published after the stop";
    // With the page's dialogs refused, its window is the user's again.
    EXPECT_EQ(runScript(window.webView(), "alert('again'); confirm('sure?') ? 'yes' : 'no'"), "no");
    EXPECT_EQ(visibleDialog(), nullptr);
    window.doneButton().click();
    EXPECT_FALSE(webPage->isShown());
}

TEST(WebPageWithoutNetwork, APageThatCannotLoadSaysWhyAndKeepsStartOff) {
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
