#include "platform/ForeignWindowFocus.h"

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

void takeKeyboardAfterForeignWindow(QWidget& window) {
    window.activateWindow();
    // On X11 without a window manager that program set the keyboard with its
    // own clock, later than any time Qt has seen, and the X server drops a
    // request dated before it: this one is dated now.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window.windowHandle()) return;
    xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window.winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(x11->connection());
}
