#pragma once
// Makes a shown window the active one, as a click on it would, and waits until
// the widgets know it: from then on keys go to its focus widget. With a window
// manager the activation comes back later, from the X server. Waiting for
// QWindow::isActive() (qWaitForWindowActive) is not enough: a window whose
// transient parent is active counts as active already, so the wait can end
// before the keyboard has moved and the next key lands in the window before.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace WindowActivation {

constexpr int kWaitMs = 20000;  // only an upper bound: a slow machine takes longer, never fails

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
