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

// `window` is `ancestor` or lies in a window owned by it.
bool isOwnedBy(const QWidget* window, const QWidget* ancestor) {
    for (const QWidget* w = window; w; w = w->parentWidget())
        if (w == ancestor) return true;
    return false;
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

QWidget* TopWindow::outliving(const QWidget* closing, const QWidget* except) {
    if (!closing) return nullptr;
    const auto usable = [&](QWidget* w) {
        return isCandidate(w) && !isOwnedBy(w, closing) && !(except && isOwnedBy(w, except)) && !w->isHidden();
    };
    for (QWidget* p = closing->parentWidget(); p; p = p->parentWidget()) {
        QWidget* owner = p->window();
        if (usable(owner)) return owner;
        p = owner;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && usable(modal)) return modal;
    if (QWidget* active = QApplication::activeWindow(); active && usable(active)) return active;
    QWidget* fallback = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!usable(w)) continue;
        if (w->parentWidget()) return w;  // a dialog in front of its owner
        if (!fallback) fallback = w;
    }
    return fallback;
}

bool TopWindow::isLandscape(const QWidget* window) {
    return window && window->width() > window->height();
}
