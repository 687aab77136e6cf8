#pragma once
#include <QObject>
#include <functional>

class QWidget;

// Tells of each window of the program that opens while it lives: a screen,
// a dialog or a message, not a menu or a tooltip, nor `own`'s own window.
// Told as the window is shown, before it is placed or framed. GUI thread;
// lives as `own`'s child.
class WindowsOpening final : public QObject {
public:
    static void watch(QWidget& own, std::function<void(QWidget& opened)> told);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowsOpening(QWidget& own, std::function<void(QWidget& opened)> told);
    QWidget& m_own;
    std::function<void(QWidget& opened)> m_told;
};
