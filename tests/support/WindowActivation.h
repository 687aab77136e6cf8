#pragma once
// Makes a shown window the active one, as a click on it would, and waits until
// the widgets know it: from then on keys go to its focus widget. With a window
// manager the activation comes back later, from the X server. Waiting for
// QWindow::isActive() (qWaitForWindowActive) is not enough: a window whose
// transient parent is active counts as active already, so the wait can end
// before the keyboard has moved and the next key lands in the window before.
// The activation may be a passing one (a window that waits for another's
// answer hands the keyboard on): keys typed at once go to it all the same.
#include "support/RealInput.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace WindowActivation {

constexpr int kWaitMs = 20000;  // only an upper bound: a slow machine takes longer, never fails

// `window` keeps the keyboard where keys are typed: the program's window with
// it is `window` and, on an X server, the X server sends the keys there and the
// program has heard every move of the keyboard the X server made before. As a
// window closes, the window manager and the program may pass the keyboard
// through another window first, which the program learns only later: a wait
// on the program's word alone can end in between.
inline bool hasSettledOn(const QWidget* window) {
    const auto programHasIt = [window] { return QGuiApplication::focusWindow() == window->windowHandle(); };
    if (!window || !window->windowHandle() || !programHasIt()) return false;
    if (!RealInput::available()) return true;
    if (RealInput::focusedWindow() != window->winId()) return false;
    QGuiApplication::sync();  // what the X server said up to here, taken in
    return programHasIt();
}

inline ::testing::AssertionResult activate(QWidget* widget, int waitMs = kWaitMs) {
    if (!widget) return ::testing::AssertionFailure() << "no window to activate";
    QWidget* target = widget->window();
    if (!target->windowHandle() || !target->isVisible()) return ::testing::AssertionFailure() << "the window is not shown";
    target->windowHandle()->requestActivate();
    if (!QTest::qWaitFor([target] { return QApplication::activeWindow() == target; }, waitMs))
        return ::testing::AssertionFailure() << "the window did not become active";
    return ::testing::AssertionSuccess();
}

}  // namespace WindowActivation
