// The live page window as the program opens it over the camera window, on an
// X server (CTest: at 1280x720 and 1024x600, without a window manager and
// under openbox): it opens inside the screen's work area with its frame,
// takes the keyboard as it opens (its web view must not keep a bare X server
// from giving it), and gives it back to the camera window as it closes, each
// way it closes. Real keys and clicks through the X server.
#include "LivePageSite.h"
#include "WebEngineAsRoot.h"
#include "main_screen/CameraKeysFixture.h"

#include "app/LiveStreamAccount.h"
#include "platform/UnblockedModality.h"
#include "support/RealInput.h"
#include "support/WindowFrameOnScreen.h"
#include "web_page/WebPagePresenter.h"
#include "web_page/WebViewWindow.h"

#include <QDir>
#include <QPushButton>
#include <QWindow>
#include <functional>
#include <string>

namespace {

// The camera window with the program's UnblockedModality, and the live page
// screen made as main.cpp makes it, over that window, for a type-4 account
// whose page is on a local site.
struct LivePageOverTheCamera : CameraWindowScreen {
    UnblockedModality modality{*window};
    LivePageSite site;
    std::unique_ptr<WebPagePresenter> webPage;
    QByteArray programHome;

    LivePageOverTheCamera() {
        allowWebEngineAsRoot();
        // A data folder of the test's own for the page's profile.
        programHome = qgetenv("VARDLO_HOME");
        qputenv("VARDLO_HOME", QDir(dir.path()).filePath("home").toUtf8());
        LiveStreamAccount account("Page");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Facebook);
        account.addToLiveStreamAccounts(defaults, secrets);
        defaults.setString("LSFacebookGoLiveLink", site.url("/next"));
        settings.setPreferences();
        webPage = std::make_unique<WebPagePresenter>(
            settings, WebPageSites{QUrl("https://studio.example.com"), QUrl(site.url(""))},
            [](const QUrl&) { return true; }, [this]() -> QWidget* { return window.get(); });
    }
    ~LivePageOverTheCamera() override {
        webPage.reset();
        qputenv("VARDLO_HOME", programHome);
    }

    // Opened from the camera window, which has the keyboard, as its record button opens it.
    WebViewWindow* openFromTheCameraWindow() {
        if (!activate(window.get())) return nullptr;
        webPage->open();
        return webPage->window();
    }

    // `w` has the keyboard, as the program and the X server both say.
    static bool hasTheKeyboard(const QWidget* w) {
        return w && w->isVisible() && w->windowHandle() && QGuiApplication::focusWindow() == w->windowHandle() &&
               RealInput::focusedWindow() == w->winId();
    }
    static std::string keyboardIsOn() {
        const QWindow* focused = QGuiApplication::focusWindow();
        return "the keyboard is on " + (focused ? focused->title().toStdString() : std::string("no window")) +
               " (X: " + std::to_string(RealInput::focusedWindow()) + ")";
    }
    // A real key (its X name) acts on the camera screen: bounded wait, the screen's delayed steps run.
    bool keyReachesTheCameraScreen(const QString& key) {
        const int before = reach();
        return RealInput::key(key) && QTest::qWaitFor(
                                          [&] {
                                              scheduler.advance(0.1);
                                              return reach() > before;
                                          },
                                          kWaitMs);
    }
};

}  // namespace

// One row of the table of windows that open inside the screen (the board
// editor's test holds the others; this layer's windows are tested here).
class WindowsInsideTheScreen : public LivePageOverTheCamera, public ::testing::WithParamInterface<const char*> {};

TEST_P(WindowsInsideTheScreen, OpenWithTheirFrameInsideTheWorkArea) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    // The camera window away from the corner: the page, as large as the screen, opens
    // over it and must be moved back inside, its frame included.
    window->move(100, 80);
    // Each opening makes a new window, the later ones at the size the first was left at.
    for (int opening = 1; opening <= 3; ++opening) {
        if (opening == 1) openFromTheCameraWindow();
        else webPage->open();  // it opens once the last page has gone
        QPointer<QWidget> shown;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = webPage->window()) && shown->isVisible(); }, kWaitMs))
            << "opening " << opening << " did not open";
        EXPECT_TRUE(WindowFrameOnScreen::isInsideTheWorkArea(*shown, underAWindowManager(), kWaitMs))
            << GetParam() << ", opening " << opening;
        // The program comes to know where the window manager put it, and a real click on Done lands there.
        const WId id = shown->winId();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown->windowHandle()->frameGeometry() == WindowFrameOnScreen::frame(id); },
                                    kWaitMs))
            << "opening " << opening << ": the program does not know where its window is";
        QPushButton& done = webPage->window()->doneButton();
        ASSERT_TRUE(RealInput::click(done.mapToGlobal(done.rect().center())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, kWaitMs))
            << "Done at opening " << opening << " did not close it";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsInsideTheScreen, ::testing::Values("LivePage"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

namespace {
// A way the user closes the live page window.
struct LivePageClosing {
    const char* name;
    std::function<bool(WebViewWindow&)> close;  // false: it could not be done
};
void PrintTo(const LivePageClosing& c, std::ostream* out) { *out << c.name; }

const LivePageClosing kLivePageClosings[] = {
    // The key goes where the keyboard is: it closes the window only if the window has it.
    {"LivePageEscape", [](WebViewWindow&) { return RealInput::key(QStringLiteral("Escape")); }},
    {"LivePageDone",
     [](WebViewWindow& w) {
         QPushButton& done = w.doneButton();
         return RealInput::click(done.mapToGlobal(done.rect().center()));
     }},
    // The live session's "Error" closes it: the program's close, not the user's.
    {"LivePageClosedByAnError", [](WebViewWindow&) { return true; }},
};
}  // namespace

class KeyboardAfterAClosingWindow : public LivePageOverTheCamera,
                                    public ::testing::WithParamInterface<LivePageClosing> {};

TEST_P(KeyboardAfterAClosingWindow, GoesToTheWindowTheUserIsOnOrTheOpener) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    const LivePageClosing& c = GetParam();
    QPointer<WebViewWindow> page = openFromTheCameraWindow();
    ASSERT_TRUE(page && page->isVisible()) << "it did not open";
    // As it opens, the keyboard is the page window's: a camera key typed now is not the camera screen's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(page); }, kWaitMs)) << keyboardIsOn();
    if (std::string(c.name) == "LivePageClosedByAnError") webPage->updateStreamStatus(WebViewController::kErrorState);
    else ASSERT_TRUE(c.close(*page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !webPage->isShown(); }, kWaitMs)) << c.name << " did not close it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(window.get()); }, kWaitMs)) << keyboardIsOn();
    EXPECT_TRUE(keyReachesTheCameraScreen(QStringLiteral("r"))) << "R did not reach the camera screen";
}

INSTANTIATE_TEST_SUITE_P(Windows, KeyboardAfterAClosingWindow, ::testing::ValuesIn(kLivePageClosings),
                         [](const ::testing::TestParamInfo<LivePageClosing>& info) { return std::string(info.param.name); });
