#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

class QScreen;
class QWidget;

// Where the program puts a window it places itself: always wholly inside the
// available geometry (the desktop less its panels) of the screen it opens on,
// wherever the place it was asked for lies. GUI thread only.
class WindowPlacement {
public:
    // `wanted`, no larger than `available`, moved the least that puts it inside.
    static QRect fitted(const QRect& wanted, const QRect& available);
    // Of the top-left corners tried in order, each kept inside `available`, the first
    // that leaves `keepClear` uncovered; when every one covers some of it, the one
    // that covers least (the earlier one on a tie).
    static QRect bestPlace(QSize size, const std::vector<QPoint>& topLefts, const QRect& available,
                           const QRect& keepClear = {});
    // The same with several areas to keep clear, the most important first: a place
    // that covers less of an earlier area wins whatever it covers of later ones.
    static QRect bestPlace(QSize size, const std::vector<QPoint>& topLefts, const QRect& available,
                           const std::vector<QRect>& keepClear);
    // The screen that shows the global `point`; else the screen of `fallback`; else the primary.
    static QScreen* screenFor(QPoint point, const QWidget* fallback = nullptr);
    // Moves the top-level `window` (frame included) to the best of `topLefts` on the
    // screen showing `anchor`, shrinking it when the screen is smaller.
    static void place(QWidget& window, const std::vector<QPoint>& topLefts, QPoint anchor,
                      const QRect& keepClear = {});
    static void place(QWidget& window, const std::vector<QPoint>& topLefts, QPoint anchor,
                      const std::vector<QRect>& keepClear);
    // Moves (and if need be shrinks) a shown top-level window back inside its screen, for
    // when its frame turned out larger than was known when it was placed. One not on the
    // screen yet is checked again as it appears there, with the frame the window manager
    // gave it by then. A maximised or full-screen one is left to the window system.
    static void keepInside(QWidget& window);
};
