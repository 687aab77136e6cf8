// The live web page screen for real: a web view (offscreen) showing a page
// of a local web server, over the real camera screen on the test pattern.
// Its "Start Preview" starts publishing to a local nginx-rtmp, and
// "kLiveStreamStopSelected" stops the recording and the stream. Navigations
// off http and https are refused; a link to another site goes to the browser.
#include "WebPageEndToEndFixture.h"

#include "live/LiveStreamNotifications.h"
#include "main_screen/ScreenButton.h"
#include "web_page/NavigationGuardPage.h"
#include "web_page/ScriptDialog.h"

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

namespace {
constexpr int kWaitMs = 30000;  // generous: a slow machine must not fail, only take longer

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
    // The stop's last bytes are in once the publisher is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.publishesNothing(); }, kWaitMs)) << nginx.stat().toStdString();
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
    // The stop's last bytes are in once the publisher is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return nginx.publishesNothing(); }, kWaitMs)) << nginx.stat().toStdString();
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
