#include "platform/WindowPlacement.h"

#include "platform/OnceOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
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

namespace {
// The window with its frame as the window system has it now; the window
// manager's frame is asked for afresh, not taken from what the widget kept.
QRect frameNow(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameGeometry() : window.frameGeometry();
}
}  // namespace

void WindowPlacement::keepInside(QWidget& window) {
    QScreen* screen = window.screen();
    if (!screen || !window.isWindow()) return;
    // The window system places those itself.
    if (window.isMaximized() || window.isFullScreen() || window.isMinimized()) return;
    const QWindow* handle = window.windowHandle();
    // A window manager that frames windows (X11) does so only after the program
    // shows one, before it appears: its frame is known from then on.
    if (window.isVisible() && (!handle || !handle->isExposed()))
        OnceOnScreen::run(window, QLatin1StringView("keepInsideOnScreen"), [w = &window] { keepInside(*w); });
    const QRect frame = frameNow(window);
    const QRect placed = fitted(frame, screen->availableGeometry());
    if (placed == frame) return;
    const QRect inside = handle ? handle->geometry() : window.geometry();
    // Where it stays, the inside shrinks with its frame: the widget may not know of
    // the frame yet, and a window manager that does not move it tells nothing back.
    if (placed.topLeft() == frame.topLeft() || !handle) {
        window.setGeometry(inside.translated(placed.topLeft() - frame.topLeft())
                               .adjusted(0, 0, placed.width() - frame.width(), placed.height() - frame.height()));
        return;
    }
    // Moved by its frame: the window manager takes a later position of the inside of a
    // window first placed by its frame (as place() does) for the frame's, and would
    // leave it where it is. Then it shrinks where it lies.
    window.windowHandle()->setFramePosition(placed.topLeft());
    if (placed.size() != frame.size()) window.resize(inside.size() + placed.size() - frame.size());
}
