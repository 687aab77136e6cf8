#include "main_screen/CameraScreenLayout.h"

#include <algorithm>

namespace {
QRect aspectFit(QSize shape, const QRect& bounds) {
    if (shape.isEmpty() || bounds.isEmpty()) return QRect(bounds.center(), QSize(0, 0));
    const QSize fitted = shape.scaled(bounds.size(), Qt::KeepAspectRatio);
    return QRect(bounds.x() + (bounds.width() - fitted.width()) / 2, bounds.y() + (bounds.height() - fitted.height()) / 2,
                 fitted.width(), fitted.height());
}

struct Span {
    int top = 0;
    int bottom = 0;  // one past the last row
    int height() const { return bottom - top; }
};

// The tallest stretch of [top, bottom) in the columns [left, right] that no
// obstacle (kept `margin` away) reaches.
Span tallestGap(int top, int bottom, int left, int right, const std::vector<QRect>& obstacles, int margin) {
    std::vector<Span> blocked;
    for (const QRect& o : obstacles) {
        if (o.isEmpty() || o.right() + margin < left || o.left() - margin > right) continue;
        blocked.push_back({o.top() - margin, o.bottom() + 1 + margin});
    }
    std::sort(blocked.begin(), blocked.end(), [](const Span& a, const Span& b) { return a.top < b.top; });
    Span best{top, top};
    int from = top;
    for (const Span& b : blocked) {
        if (b.top - from > best.height()) best = {from, std::min(b.top, bottom)};
        from = std::max(from, b.bottom);
    }
    if (bottom - from > best.height()) best = {from, bottom};
    if (best.bottom > bottom) best.bottom = bottom;
    return best.height() > 0 ? best : Span{top, top};
}

int distanceSquared(QPoint a, QPoint b) {
    const QPoint d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

struct PanelTry {
    QRect rect;
    bool fits = false;
};

// A panel column in `area`, on its left or right edge, as tall as it wants
// where the obstacles leave room.
PanelTry panelAt(const QRect& area, bool onRight, int width, QSize want, QSize minimum,
                 const std::vector<QRect>& obstacles, int margin) {
    if (width <= 0 || area.height() <= 0) return {};
    const int left = onRight ? area.right() + 1 - width : area.left();
    const Span gap = tallestGap(area.top(), area.bottom() + 1, left, left + width - 1, obstacles, margin);
    const int height = std::min(gap.height(), want.height());
    if (height <= 0) return {};
    return {QRect(left, gap.top, width, height), width >= minimum.width() && height >= minimum.height()};
}

// As wide as the panel likes; narrower, down to its least, where that clears the board.
PanelTry panelIn(const QRect& area, bool onRight, QSize want, QSize minimum, const std::vector<QRect>& obstacles,
                 int margin) {
    const PanelTry wide = panelAt(area, onRight, std::min(want.width(), area.width()), want, minimum, obstacles, margin);
    if (wide.fits || minimum.width() >= want.width()) return wide;
    const PanelTry narrow = panelAt(area, onRight, std::min(minimum.width(), area.width()), want, minimum, obstacles, margin);
    return narrow.fits || narrow.rect.height() > wide.rect.height() ? narrow : wide;
}
// The camera's caption over the picture, clear of every other piece: at the left
// edge as near half-way down as it can be (the bars and the board take the top and
// bottom edges), else at the right edge, else in the middle. Where nothing is clear,
// the place that covers the least of the others.
QRect cameraStatusIn(const CameraScreenLayout& out, QSize want, int margin) {
    if (want.isEmpty()) return {};
    const QRect area = out.pictureHost.adjusted(margin, margin, -margin, -margin);
    if (area.isEmpty()) return {};
    const QSize size = want.boundedTo(area.size());
    const std::vector<QRect> obstacles{out.boardTapArea, out.topBar, out.liveStatus, out.panel};
    const int gap = margin / 2;
    const auto covered = [&](const QRect& rect) {
        qint64 sum = 0;
        for (const QRect& o : obstacles) {
            const QRect both = rect.intersected(o.adjusted(-gap, -gap, gap, gap));
            if (!o.isEmpty() && !both.isEmpty()) sum += qint64(both.width()) * both.height();
        }
        return sum;
    };
    const int middle = area.top() + (area.height() - size.height()) / 2;
    const int lowest = area.bottom() + 1 - size.height();
    const int columns[] = {area.left(), area.right() + 1 - size.width(), area.left() + (area.width() - size.width()) / 2};
    constexpr int kStep = 4;
    QRect best;
    qint64 leastCovered = -1;
    for (const int x : columns) {
        for (int away = 0; middle - away >= area.top() || middle + away <= lowest; away += kStep) {
            for (const int y : {middle + away, middle - away}) {
                if (y < area.top() || y > lowest) continue;
                const QRect rect(QPoint(x, y), size);
                const qint64 c = covered(rect);
                if (c == 0) return rect;
                if (leastCovered < 0 || c < leastCovered) {
                    best = rect;
                    leastCovered = c;
                }
            }
        }
    }
    return best;
}

CameraScreenLayout layOutBesideThePicture(const CameraScreenLayoutInput& in, const CameraScreenMetrics& m);
}  // namespace

QRect CameraScreenLayout::pictureHostFor(QSize window, bool sideBarShown, bool barBelow, const CameraScreenMetrics& m) {
    const int side = sideBarShown ? std::min(m.sidebarWidth, window.width()) : 0;
    const int below = barBelow ? std::min(m.topBarHeight, window.height()) : 0;
    return QRect(0, 0, window.width() - side, window.height() - below);
}

std::vector<std::pair<ScreenPiece, QRect>> CameraScreenLayout::pieces() const {
    std::vector<std::pair<ScreenPiece, QRect>> shown;
    const auto add = [&](ScreenPiece piece, const QRect& rect) {
        if (!rect.isEmpty()) shown.emplace_back(piece, rect);
    };
    add(ScreenPiece::BoardTapArea, boardTapArea);
    add(ScreenPiece::TopBar, topBar);
    add(ScreenPiece::LiveStatus, liveStatus);
    add(ScreenPiece::SideBar, sideBar);
    add(ScreenPiece::ZoomColumn, zoomColumn);
    add(ScreenPiece::Panel, panel);
    add(ScreenPiece::CameraStatus, cameraStatus);
    return shown;
}

CameraScreenLayout layOutCameraScreen(const CameraScreenLayoutInput& in, const CameraScreenMetrics& m) {
    CameraScreenLayout out = layOutBesideThePicture(in, m);
    // Last: the caption gives way to every other piece.
    out.cameraStatus = cameraStatusIn(out, in.cameraStatus, m.margin);
    return out;
}

namespace {
CameraScreenLayout layOutBesideThePicture(const CameraScreenLayoutInput& in, const CameraScreenMetrics& m) {
    CameraScreenLayout out;
    const int w = in.window.width();
    const int h = in.window.height();
    const QRect window(QPoint(0, 0), in.window);
    const bool zoomShown = !in.presetHeights.empty();
    out.pictureHost =
        CameraScreenLayout::pictureHostFor(in.window, in.sideBarShown || zoomShown, in.topBarShown && in.topBarAtBottom, m);
    out.picture = aspectFit(in.canvas, out.pictureHost);
    out.boardTapArea = in.boardTapArea.intersected(window);

    // The top bar and the live status stay on the edge opposite the board.
    const int barAbove = in.topBarShown && !in.topBarAtBottom ? m.topBarHeight : 0;
    const int barBelow = in.topBarShown && in.topBarAtBottom ? m.topBarHeight : 0;
    if (in.topBarShown) out.topBar = QRect(0, in.topBarAtBottom ? h - m.topBarHeight : 0, w, m.topBarHeight);
    if (!in.liveStatus.isEmpty()) {
        const int y = in.topBarAtBottom ? h - barBelow - in.liveStatus.height() - 12 : barAbove + 12;
        // Beside the picture's edge, never under the side bar: a long account name gives way.
        const int widest = std::max(0, out.pictureHost.width() - 2 * m.margin);
        out.liveStatus = QRect(QPoint(m.margin, y), QSize(std::min(in.liveStatus.width(), widest), in.liveStatus.height()));
    }

    // The side bar's buttons above its zoom column, in the column right of the picture.
    const int sideTop = barAbove;
    const int sideHeight = std::max(0, h - barAbove - barBelow);
    out.sidebar = placeSidebar(sideHeight, in.buttonHeights, in.presetHeights, in.selectedPreset);
    const int sideLeft = out.pictureHost.right() + 1;
    const int sideWidth = w - sideLeft;
    const int buttonsHeight = out.sidebar.presetsHeight > 0 ? out.sidebar.presetsTop : sideHeight;
    if (in.sideBarShown) out.sideBar = QRect(sideLeft, sideTop, sideWidth, buttonsHeight);
    if (zoomShown) {  // empty when every preset gave way
        const int columnWidth = std::min(in.presetColumnWidth, sideWidth);
        out.zoomColumn = QRect(sideLeft + (sideWidth - columnWidth) / 2, sideTop + out.sidebar.presetsTop, columnWidth,
                               out.sidebar.presetsHeight);
    }

    if (in.panelMinimum.isEmpty()) return out;
    // A panel: beside the picture where the letterbox has room, else over the
    // picture's side farthest from the board; never over the board, the bars
    // or the live status.
    const QSize want(std::max(in.panelMinimum.width(), std::min(in.panelPreferred.width(), m.panelWidest)),
                     std::max(in.panelMinimum.height(), in.panelPreferred.height()));
    const std::vector<QRect> obstacles{out.boardTapArea, out.liveStatus};
    const QRect free = QRect(out.pictureHost.left(), barAbove, out.pictureHost.width(), sideHeight)
                           .adjusted(m.margin, m.margin, -m.margin, -m.margin);
    const QRect& pic = out.picture;
    const QPoint board = out.boardTapArea.isEmpty() ? QPoint(0, 0) : out.boardTapArea.center();
    const bool boardOnLeft = board.x() < pic.center().x();
    const QRect beside[] = {
        QRect(QPoint(free.left(), free.top()), QPoint(pic.left() - m.margin, free.bottom())),
        QRect(QPoint(pic.right() + m.margin, free.top()), QPoint(free.right(), free.bottom())),
        QRect(QPoint(free.left(), free.top()), QPoint(free.right(), pic.top() - m.margin)),
        QRect(QPoint(free.left(), pic.bottom() + m.margin), QPoint(free.right(), free.bottom())),
    };
    PanelTry best;
    for (const QRect& band : beside) {
        const PanelTry t = panelIn(band.intersected(free), boardOnLeft, want, in.panelMinimum, obstacles, m.margin);
        if (!t.fits) continue;
        if (!best.fits || distanceSquared(t.rect.center(), board) > distanceSquared(best.rect.center(), board)) best = t;
    }
    if (!best.fits) {
        out.panelOverPicture = true;
        const PanelTry far = panelIn(free, boardOnLeft, want, in.panelMinimum, obstacles, m.margin);
        const PanelTry near = panelIn(free, !boardOnLeft, want, in.panelMinimum, obstacles, m.margin);
        best = far.fits || far.rect.height() >= near.rect.height() ? far : near;
    }
    out.panel = best.rect;
    return out;
}
}  // namespace
