// The help pages over the camera screen have the keyboard from the moment they
// show, whatever came first: the help, the camera screen becoming the window's
// screen, or the window becoming the active one. Under them the camera
// screen's keys do nothing and the help's own keys work; once the help goes,
// the camera screen has its keys again. The window comes up as the program
// brings it up, the help shows as on a first start, and keys are typed into
// the window the X server gives the keyboard to. Under X11 with and without a
// window manager (see CMakeLists.txt); elsewhere skipped.
#include "main_screen/HelpOverTheCameraFixture.h"

#include "support/RealInput.h"

#include <QPushButton>
#include <tuple>

namespace {
// In which order the help, the camera screen and the window's activation come.
struct HelpOrder {
    const char* name;
    bool helpBeforeTheCameraScreen;  // shown over the camera screen before it is the window's screen
    bool windowActiveFirst;          // the window was active before either came
};

void PrintTo(const HelpOrder& order, std::ostream* out) { *out << order.name; }

const std::vector<HelpOrder>& helpOrders() {
    static const std::vector<HelpOrder> orders = {
        {"HelpOverTheScreenOfTheActiveWindow", false, true},
        {"HelpOverTheScreenBeforeTheWindowIsActive", false, false},  // a first start
        {"HelpBeforeItsScreenInTheActiveWindow", true, true},
        {"HelpBeforeItsScreenBeforeTheWindowIsActive", true, false},
    };
    return orders;
}

struct HelpAtTheStart : HelpOverTheCamera {
    // The window as main() brings it up: shown with its first screen, which
    // the camera screen replaces; the help comes on the camera screen's first
    // appearance (or, in `order`, before the screen is the window's).
    void startFirstTime(const HelpOrder& order) {
        window = std::make_unique<MainWindow>();
        window->setCloseHandler([this] { ++quitRequests; });
        window->setRootViewController(new QWidget);
        window->show();
        if (order.windowActiveFirst) {
            ASSERT_TRUE(activate(window.get()));
        } else {
            ASSERT_NE(QApplication::activeWindow(), window.get()) << "the window was active at once";
        }
        view = new CameraScreenView(*controller, ui, scheduler);
        if (order.helpBeforeTheCameraScreen) controller->viewDidAppear();
        window->setRootViewController(view);
        if (!order.helpBeforeTheCameraScreen) controller->viewDidAppear();
        help = view->findChild<HelpView*>();
        ASSERT_TRUE(help) << "no help on a first start";
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }, kWaitMs))
            << "the camera window did not become active";
        ASSERT_EQ(QGuiApplication::focusWindow(), window->windowHandle());
    }
};

struct CameraKeysUnderTheHelp : HelpAtTheStart,
                                ::testing::WithParamInterface<std::tuple<HelpOrder, CameraKey>> {};

std::string orderAndKeyName(const ::testing::TestParamInfo<std::tuple<HelpOrder, CameraKey>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

struct TheHelpsKeys : HelpAtTheStart, ::testing::WithParamInterface<HelpOrder> {};

std::string orderName(const ::testing::TestParamInfo<HelpOrder>& info) { return info.param.name; }
}  // namespace

TEST_P(CameraKeysUnderTheHelp, DoNothingUntilTheHelpIsGone) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    const auto& [order, key] = GetParam();
    if (key.whileRecording) {
        startRecordingNow();
        ASSERT_TRUE(controller->videoRecordingIsActive());
    }
    startFirstTime(order);
    expectCameraKeyOnlyOnceTheHelpIsGone(key);
}

INSTANTIATE_TEST_SUITE_P(Orders, CameraKeysUnderTheHelp,
                         ::testing::Combine(::testing::ValuesIn(helpOrders()), ::testing::ValuesIn(cameraKeys())),
                         orderAndKeyName);

// Return, Enter and Space press the button in the primary place ("Next", on
// the last page "Done"), the arrows and Page Up/Down turn the pages, and the
// keyboard goes back to the camera screen with the help.
TEST_P(TheHelpsKeys, TurnThePagesAndDoneClosesIt) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    startFirstTime(GetParam());
    ASSERT_TRUE(helpHasTheKeyboard()) << "the help shows without the keyboard";
    const int last = help->controller().pageCount() - 1;
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;  // shown after it
    } steps[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, 1},   {"Space", Qt::Key_Space, Qt::NoModifier, 2},
        {"Left", Qt::Key_Left, Qt::NoModifier, 1},       {"Right", Qt::Key_Right, Qt::NoModifier, 2},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier, 3}, {"PageDown", Qt::Key_PageDown, Qt::NoModifier, 4},
        {"PageUp", Qt::Key_PageUp, Qt::NoModifier, 3},   {"Right", Qt::Key_Right, Qt::NoModifier, 4},
        {"Right", Qt::Key_Right, Qt::NoModifier, last},
    };
    for (const auto& step : steps) {
        type(step.key, step.modifiers);
        ASSERT_TRUE(helpShows(step.page)) << step.name << " did not lead to page " << step.page;
    }
    ASSERT_EQ(help->dismissButton()->text(), QStringLiteral("Done"));
    type(Qt::Key_Return);
    ASSERT_TRUE(helpGone()) << "Return did not press Done";
    EXPECT_EQ(QApplication::focusWidget(), view) << "the keyboard did not come back to the camera screen";
    type(Qt::Key_R);
    scheduler.advance(0.5);
    EXPECT_TRUE(controller->videoRecordingIsActive()) << "R did not record once the help was gone";
}

INSTANTIATE_TEST_SUITE_P(Orders, TheHelpsKeys, ::testing::ValuesIn(helpOrders()), orderName);

// Quit works over the help as from every window of the program.
TEST_F(HelpAtTheStart, CtrlQAsksToQuit) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    startFirstTime(helpOrders().at(0));
    ASSERT_TRUE(helpHasTheKeyboard()) << "the help shows without the keyboard";
    type(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quitRequests, 1);
}

// The help covers the camera screen for the mouse too: a click or right-click
// on it, off its page and its buttons, does not tap or long-press the picture
// under it. A click on its page turns the page.
TEST_F(HelpAtTheStart, ClicksOnItDoNotReachTheCameraScreen) {
    if (!RealInput::available()) GTEST_SKIP() << "needs a real X11 display";
    // With the status bar the window stays where it opened (full screen, a
    // window manager would move it after the points below were taken).
    defaults.setBool("SettingsShowStatusBarKey", true);
    settings.setPreferences();
    startFirstTime(helpOrders().at(0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kWaitMs));
    // Beside the page indicator, between "Skip" and the dots.
    const QRect bar(help->helpArea().left(), help->helpArea().bottom() + 1, help->helpArea().width(),
                    help->height() - help->helpArea().bottom() - 1);
    const QPoint offThePage = help->mapToGlobal(QPoint(bar.left() + bar.width() / 4, bar.bottom() - 4));
    ASSERT_EQ(QApplication::widgetAt(offThePage), help.data());
    // The status bar's setting stored above is applied by the camera screen a
    // turn or two later (the store's change notice is queued, and so is the
    // apply): that is the setting's doing, not a click's.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    const int before = reach();
    ASSERT_TRUE(RealInput::xdotool({QStringLiteral("mousemove"), QString::number(offThePage.x()),
                                    QString::number(offThePage.y()), QStringLiteral("click"), QStringLiteral("3")}));
    ASSERT_TRUE(RealInput::click(offThePage));
    // Taken after the clicks above: once the page turns, they have arrived.
    ASSERT_TRUE(RealInput::click(help->mapToGlobal(help->helpArea().center())));
    ASSERT_TRUE(helpShows(1)) << "a click on the page did not turn it";
    scheduler.advance(0.5);
    EXPECT_EQ(reach(), before) << "a click on the help reached the camera screen";
}
