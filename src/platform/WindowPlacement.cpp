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
    return bestPlace(size, topLefts, available, keepClear.isEmpty() ? std::vector<QRect>{} : std::vector<QRect>{keepClear});
}

QRect WindowPlacement::bestPlace(QSize size, const std::vector<QPoint>& topLefts, const QRect& available,
                                 const std::vector<QRect>& keepClear) {
    QRect best;
    bool found = false;
    std::vector<qint64> leastCovered;
    for (const QPoint& topLeft : topLefts) {
        const QRect rect = fitted(QRect(topLeft, size), available);
        std::vector<qint64> covered;
        for (const QRect& area : keepClear) covered.push_back(area.isEmpty() ? 0 : coveredArea(rect, area));
        if (!found || covered < leastCovered) {
            found = true;
            best = rect;
            leastCovered = covered;
        }
        if (std::all_of(covered.cbegin(), covered.cend(), [](qint64 c) { return c == 0; })) break;
    }
    return found ? best : fitted(QRect(available.topLeft(), size), available);
}

QScreen* WindowPlacement::screenFor(QPoint point, const QWidget* fallback) {
    if (QScreen* screen = QGuiApplication::screenAt(point)) return screen;
    if (fallback && fallback->screen()) return fallback->screen();
    return QGuiApplication::primaryScreen();
}

void WindowPlacement::place(QWidget& window, const std::vector<QPoint>& topLefts, QPoint anchor,
                            const QRect& keepClear) {
    place(window, topLefts, anchor, keepClear.isEmpty() ? std::vector<QRect>{} : std::vector<QRect>{keepClear});
}

void WindowPlacement::place(QWidget& window, const std::vector<QPoint>& topLefts, QPoint anchor,
                            const std::vector<QRect>& keepClear) {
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
