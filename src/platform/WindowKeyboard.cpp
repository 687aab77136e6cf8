#include "platform/WindowKeyboard.h"

#include "platform/OnceOnScreen.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

void WindowKeyboard::takeAsItOpens(QWidget& window) {
    window.raise();
    window.activateWindow();
    const QWindow* handle = window.windowHandle();
    if (!window.isVisible() || (handle && handle->isExposed())) return;
    QPointer<QWindow> hadIt = QGuiApplication::focusWindow();
    OnceOnScreen::run(window, QLatin1StringView("keyboardOnceOnScreen"), [w = &window, hadIt] {
        QWindow* now = QGuiApplication::focusWindow();
        QWindow* own = w->windowHandle();
        if (!own || now == own) return;
        if (!now || (hadIt && now == hadIt.data())) own->requestActivate();
    });
}
