#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
// The part of `rect` over `other`, as an area.
qint64 coveredArea(const QRect& rect, const QRect& other) {
    const QRect both = rect.intersected(other);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}
}  // namespace

QRect WindowPlacement::fitted(const QRect& wanted, const QRect& available) {
    if (available.isEmpty()) return wanted;
    const QSize size = wanted.size().boundedTo(available.size());
    const int x = std::clamp(wanted.x(), available.left(), available.right() + 1 - size.width());
    const int y = std::clamp(wanted.y(), available.top(), available.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

QRect WindowPlacement::bestPlace(QSize size, const std::vector<QPoint>& topLefts, const QRect& available,
                                 const QRect& keepClear) {
    QRect best;
    qint64 leastCovered = -1;
    for (const QPoint& topLeft : topLefts) {
        const QRect rect = fitted(QRect(topLeft, size), available);
        const qint64 covered = keepClear.isEmpty() ? 0 : coveredArea(rect, keepClear);
        if (leastCovered < 0 || covered < leastCovered) {
            best = rect;
            leastCovered = covered;
        }
        if (covered == 0) break;
    }
    return leastCovered < 0 ? fitted(QRect(available.topLeft(), size), available) : best;
}

QScreen* WindowPlacement::screenFor(QPoint point, const QWidget* fallback) {
    if (QScreen* screen = QGuiApplication::screenAt(point)) return screen;
    if (fallback && fallback->screen()) return fallback->screen();
    return QGuiApplication::primaryScreen();
}

void WindowPlacement::place(QWidget& window, const std::vector<QPoint>& topLefts, QPoint anchor,
                            const QRect& keepClear) {
    QScreen* screen = screenFor(anchor, window.parentWidget() ? window.parentWidget()->window() : &window);
    if (!screen) return;
    if (window.screen() != screen) window.setScreen(screen);
    // The frame (title bar, borders) counts too. Before the window is first shown the
    // window manager has not framed it yet: its owner's frame stands in for its own.
    QSize frame = window.frameGeometry().size() - window.size();
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (frame.isNull() && !window.isVisible() && owner && owner->isVisible())
        frame = owner->frameGeometry().size() - owner->size();
    const QRect placed = bestPlace(window.size() + frame, topLefts, screen->availableGeometry(), keepClear);
    if (placed.size() != window.size() + frame) window.resize(placed.size() - frame);
    window.move(placed.topLeft());
}

void WindowPlacement::keepInside(QWidget& window) {
    QScreen* screen = window.screen();
    if (!screen) return;
    const QRect frame = window.frameGeometry();
    const QRect placed = fitted(frame, screen->availableGeometry());
    if (placed == frame) return;
    if (placed.size() != frame.size()) window.resize(window.size() - (frame.size() - placed.size()));
    window.move(placed.topLeft());
}
