// The user turns to a window that a waiting window holds: a click on the
// camera window's picture, or under a window manager on its title bar. The
// waiting window comes forward, above the camera window, with the keyboard;
// answered (by a click, or by Escape), it gives the keyboard back to the
// window that opened it, where the keys act again. Real windows, real clicks
// and keys on an X server (CTest: without a window manager and under openbox).
#include "WaitingWindowsFixture.h"

#include "support/HelperProcess.h"
#include "support/RealInput.h"

#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

namespace {
enum class Where { Picture, TitleBar };
enum class Answer { Click, Escape };

void PrintTo(Where where, std::ostream* out) { *out << (where == Where::Picture ? "Picture" : "TitleBar"); }
void PrintTo(Answer answer, std::ostream* out) { *out << (answer == Answer::Click ? "Click" : "Escape"); }

// The program's windows as the X server stacks them, the lowest first: the
// window manager's list where one runs, else the root's children.
std::vector<WId> stackingOrder() {
    QProcess run;
    helper_process::endsWithThisProcess(run);
    if (underAWindowManager())
        run.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    else
        run.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!run.waitForFinished(10000)) return {};
    std::vector<WId> order;
    const QString text = QString::fromLocal8Bit(run.readAllStandardOutput());
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch& m : id.globalMatch(text)) order.push_back(m.captured().toULong(nullptr, 16));
    if (!underAWindowManager()) std::reverse(order.begin(), order.end());  // xwininfo lists the top first
    return order;
}

::testing::AssertionResult isAbove(const QWidget* upper, const QWidget* lower) {
    const std::vector<WId> order = stackingOrder();
    const auto up = std::find(order.begin(), order.end(), upper->winId());
    const auto low = std::find(order.begin(), order.end(), lower->winId());
    if (up != order.end() && low != order.end() && up > low) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << upper->windowTitle().toStdString() << " is not above "
                                         << lower->windowTitle().toStdString();
}

// Counts the presses a window gets from the window system.
struct PressCounter final : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        return false;
    }
};

using TurnCase = std::tuple<WaitingWindow, Where, Answer>;

class TurningToAHeldWindow : public WaitingWindows, public ::testing::WithParamInterface<TurnCase> {
protected:
    std::optional<QPoint> whereTheUserClicks() const {
        if (std::get<Where>(GetParam()) == Where::Picture)
            return pointOnlyOn(*window, QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
        // The title bar: the frame's strip above the window's inside.
        const QRect frame = window->frameGeometry();
        const int bar = window->geometry().top() - frame.top();
        if (bar <= 2) return std::nullopt;
        return pointOnlyOn(*window, QRect(frame.left(), frame.top() + bar / 2, frame.width(), 1));
    }
};

// Each window: turned to by a click on the picture and answered by a click;
// by a click on the title bar and answered from the keyboard where it can be.
std::vector<TurnCase> turnCases() {
    std::vector<TurnCase> cases;
    for (const WaitingWindow& kind : waitingWindows()) {
        cases.emplace_back(kind, Where::Picture, Answer::Click);
        cases.emplace_back(kind, Where::TitleBar, kind.escapeCloses ? Answer::Escape : Answer::Click);
    }
    return cases;
}

std::string turnName(const ::testing::TestParamInfo<TurnCase>& info) {
    const auto& [kind, where, answer] = info.param;
    return std::string(kind.name) + (where == Where::Picture ? "_Picture" : "_TitleBar") +
           (answer == Answer::Click ? "_Clicked" : "_Escape");
}
}  // namespace

TEST_P(TurningToAHeldWindow, BringsTheWaitingWindowForwardWithTheKeyboard) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    const auto& [kind, where, answer] = GetParam();
    startRecordingNow();  // so that Space visibly acts once the camera screen has the keyboard again
    ASSERT_TRUE(controller->videoRecordingIsActive());
    QPointer<QWidget> waiting = openWaitingWindow(kind);
    ASSERT_TRUE(waiting) << "the window did not open";
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(waiting); }, kWaitMs)) << keyboardIsOn();
    QWidget* opener = kind.fromTheEditor ? static_cast<QWidget*>(host->editor()) : window.get();
    if (library) opener = library.get();

    // A framed window smaller than the screen, as the camera window first opens.
    window->setStatusBarHidden(false);
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(60, 60, 1280, 720);
    // Clicked once it is in place (a window manager places it in its own time).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const bool framed = window->geometry().top() - window->frameGeometry().top() > 2;
            return window->size() == QSize(1280, 720) && (framed || !underAWindowManager());
        },
        kWaitMs))
        << "the camera window did not take its place";

    // The user turns to the camera window, which waits: the click acts on nothing there.
    const std::optional<QPoint> at = whereTheUserClicks();
    ASSERT_TRUE(at) << "no place of the camera window to click; its frame " << window->frameGeometry().top() << ","
                    << window->frameGeometry().left() << " " << window->frameGeometry().width() << "x"
                    << window->frameGeometry().height() << ", inside at " << window->geometry().top();
    int before = reach();
    PressCounter pressed;
    window->windowHandle()->installEventFilter(&pressed);
    ASSERT_TRUE(RealInput::click(*at));
    // Once the program has had the click (a window manager keeps a click on the frame to itself).
    if (where == Where::Picture) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return pressed.presses > 0; }, kWaitMs));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(waiting); }, kWaitMs))
        << kind.name << " did not come forward with the keyboard: " << keyboardIsOn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return isAbove(waiting, window.get()); }, kWaitMs))
        << isAbove(waiting, window.get()).message();
    EXPECT_EQ(reach(), before) << "the click acted on the camera screen";

    // Answered: the keyboard is back on the window that had it.
    if (answer == Answer::Escape) {
        ASSERT_TRUE(RealInput::key(QStringLiteral("Escape")));
    } else {
        QAbstractButton* leave = kind.leave(*waiting);
        ASSERT_TRUE(leave);
        ASSERT_TRUE(RealInput::click(leave->mapToGlobal(leave->rect().center())));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waiting || !waiting->isVisible(); }, kWaitMs)) << "it was not answered";
    EXPECT_TRUE(QTest::qWaitFor([&] { return hasTheKeyboard(opener); }, kWaitMs))
        << "the keyboard did not come back to " << opener->windowTitle().toStdString() << ": " << keyboardIsOn();

    // The keys act there.
    ASSERT_TRUE(RealInput::key(QStringLiteral("ctrl+q")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return quitRequests > 0; }, kWaitMs)) << "Ctrl+Q did not reach the program";
    if (opener == window.get()) {
        EXPECT_TRUE(keyReachesTheCameraScreen(QStringLiteral("space"))) << "Space did not pause the recording";
    } else if (opener == host->editor()) {
        ASSERT_TRUE(RealInput::key(QStringLiteral("Return")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.calls.contains(QStringLiteral("done")); }, kWaitMs))
            << "Return was not the board editor's Done";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, TurningToAHeldWindow, ::testing::ValuesIn(turnCases()), turnName);
