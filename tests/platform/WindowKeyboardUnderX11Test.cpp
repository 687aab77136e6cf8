// Two windows the program opens one after the other, the second before the
// first is on the screen (a busy machine, or a sub-window opened from a window
// that has yet to appear): the keyboard ends on the second, whatever order the
// window system shows them in. Real windows on an X server; CTest runs these
// under Xvfb, with and without a window manager.
#include "platform/WindowKeyboard.h"
#include "support/RealInput.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {
constexpr int kOpeningWaitMs = 20000;  // only an upper bound: a slow machine takes longer, never fails

struct SecondWindowKind {
    const char* name;
    bool overTheFirst;  // a tool window over the first (as a sub-editor), else one of its own
};

// The keyboard is on `window`, as Qt and the X server both say.
bool keyboardIsOn(const QWidget& window) {
    return QGuiApplication::focusWindow() == window.windowHandle() && RealInput::focusedWindow() == window.winId();
}
}  // namespace

TEST(WindowKeyboardUnderX11, TheWindowOpenedLastKeepsTheKeyboard) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    for (const SecondWindowKind& c : {SecondWindowKind{"a tool window over the first", true},
                                      SecondWindowKind{"a window of its own", false}}) {
        SCOPED_TRACE(c.name);
        auto first = std::make_unique<QWidget>();
        first->setWindowTitle(QStringLiteral("First"));
        first->setGeometry(100, 100, 500, 400);
        first->show();
        WindowKeyboard::takeAsItOpens(*first);
        // In the same turn, before the window system has shown the first.
        std::unique_ptr<QWidget> own;
        QWidget* second = nullptr;
        if (c.overTheFirst) {
            second = new QWidget(first.get(), Qt::Tool);  // the first's child
        } else {
            own = std::make_unique<QWidget>();
            second = own.get();
        }
        second->setWindowTitle(QStringLiteral("Second"));
        second->setGeometry(700, 100, 300, 300);
        second->show();
        WindowKeyboard::takeAsItOpens(*second);

        // Whatever either asks as it appears has been asked once both are on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get(), kOpeningWaitMs));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(second, kOpeningWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return keyboardIsOn(*second); }, kOpeningWaitMs))
            << "the keyboard is on " << (QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->title().toStdString()
                                                                         : std::string("no window"));
        own.reset();
        first.reset();
    }
}
