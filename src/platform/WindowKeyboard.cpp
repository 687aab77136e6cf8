#include "platform/WindowKeyboard.h"

#include "platform/OnceOnScreen.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {
constexpr QLatin1StringView kAskedAgain("keyboardOnceOnScreen");
}  // namespace

void WindowKeyboard::takeAsItOpens(QWidget& window) {
    // The keyboard is wanted here now: a window opened before this one and not
    // yet on the screen (the window system says so only later on a busy machine)
    // does not ask for it again as it appears, over this one.
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != &window) OnceOnScreen::drop(*other, kAskedAgain);
    window.raise();
    window.activateWindow();
    const QWindow* handle = window.windowHandle();
    if (!window.isVisible() || (handle && handle->isExposed())) return;
    QPointer<QWindow> hadIt = QGuiApplication::focusWindow();
    OnceOnScreen::run(window, kAskedAgain, [w = &window, hadIt] {
        QWindow* now = QGuiApplication::focusWindow();
        QWindow* own = w->windowHandle();
        if (!own || now == own) return;
        if (!now || (hadIt && now == hadIt.data())) own->requestActivate();
    });
}
