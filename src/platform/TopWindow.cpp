#include "platform/TopWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

bool isCandidate(const QWidget* w) {
    if (!w || !w->isWindow() || !w->isVisible()) return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

}  // namespace

QWidget* TopWindow::topMost() {
    if (QWidget* modal = QApplication::activeModalWidget(); isCandidate(modal)) return modal;
    if (QWidget* active = QApplication::activeWindow(); isCandidate(active)) return active;
    // Nothing active (no window manager, or another application in front):
    // prefer a window that owns no other, then any visible one.
    QWidget* fallback = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!isCandidate(w)) continue;
        if (w->parentWidget()) return w;  // a dialog in front of its owner
        if (!fallback) fallback = w;
    }
    return fallback;
}

QWidget* TopWindow::overlayHost() {
    QWidget* w = topMost();
    while (qobject_cast<QMessageBox*>(w) && w->parentWidget()) w = w->parentWidget()->window();
    return qobject_cast<QMessageBox*>(w) ? nullptr : w;
}

bool TopWindow::isLandscape(const QWidget* window) {
    return window && window->width() > window->height();
}
