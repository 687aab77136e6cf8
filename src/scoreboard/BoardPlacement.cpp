/*
 * Turns a recording resolution and the user's settings into board geometry. canvasSize and
 * scaleFactor give the canvas and the base scale, and fittedScale caps that scale so the board
 * fits. scaledMargins and drawPoint place the board's corner, and scaleView moves an already
 * scaled view so it keeps its margins. screenRect maps the result onto a letterboxed device
 * screen. Each function returns a value or edits only the view passed in, so the caller chooses
 * the order.
 */
#include "scoreboard/BoardPlacement.h"

#include "scoreboard/GeometryText.h"
#include "scoreboard/View.h"

#include <algorithm>

std::optional<QSize> BoardPlacement::canvasSize(VideoResolutionType resolution, int64_t orientation) {
    QSize size;
    switch (resolution) {
    case VideoResolutionType::HD1080:
    case VideoResolutionType::UHD4K:
    case VideoResolutionType::HD1080At60: size = QSize(1080, 1920); break;
    case VideoResolutionType::HD720:
    case VideoResolutionType::HD720At60: size = QSize(720, 1280); break;
    default: return std::nullopt;
    }
    // The portrait size is turned by putting the longer side first, so HD720 in landscape gives
    // 1280 x 720.
    if (isLandscape(orientation)) size = QSize(std::max(size.width(), size.height()), std::min(size.width(), size.height()));
    return size;
}

int BoardPlacement::outputScale(VideoResolutionType resolution) {
    return resolution == VideoResolutionType::UHD4K ? 2 : 1;
}

double BoardPlacement::frameRate(VideoResolutionType resolution) {
    return resolution == VideoResolutionType::HD1080At60 || resolution == VideoResolutionType::HD720At60 ? 60.0 : 30.0;
}

double BoardPlacement::scaleFactor(const QSizeF& canvas, int64_t orientation, int64_t scalePercentage) {
    // On a 1080 x 1920 portrait canvas at 100 percent this is 1080 / 640 = 1.6875. A 1920 x 1080
    // landscape canvas gives 1920 / 1136, about 1.690. A percentage of 0 gives scale 0.
    const double base = canvas.width() / (isLandscape(orientation) ? 1136.0 : 640.0);
    // The percentage is divided in single precision, as the stored setting always was.
    const float percent = static_cast<float>(scalePercentage) / 100.0f;
    return base * static_cast<double>(percent);
}

double BoardPlacement::fittedScale(double scale, const QSizeF& canvas, const QSizeF& design, const EdgeInsets& margins) {
    // Negative margins count as zero, so they never make room for a wider board. For example,
    // scale 2 on a canvas 1080 wide with a 600-wide design and margins of 20 each side gives 1080
    // / 640, which caps the scale at 1.6875. A zero side of the design or canvas skips its check.
    const double width = design.width() + std::max(0.0, margins.left) + std::max(0.0, margins.right);
    const double height = design.height() + std::max(0.0, margins.top) + std::max(0.0, margins.bottom);
    if (width > 0 && canvas.width() > 0) scale = std::min(scale, canvas.width() / width);
    if (height > 0 && canvas.height() > 0) scale = std::min(scale, canvas.height() / height);
    return scale;
}

EdgeInsets BoardPlacement::scaledMargins(const QString& margins, double scale) {
    EdgeInsets insets = GeometryText::edgeInsetsFromString(margins);
    insets.top *= scale;
    insets.left *= scale;
    insets.bottom *= scale;
    insets.right *= scale;
    return insets;
}

QPointF BoardPlacement::drawPoint(ScoreboardLocation location, const QSizeF& canvas, const QSizeF& design,
                                  const EdgeInsets& m) {
    // The centred locations ignore the left and right margins. A 400-wide board with a right
    // margin of 20 on a 1080-wide canvas puts TopRight at x = 660.
    const double W = canvas.width(), H = canvas.height(), w = design.width(), h = design.height();
    switch (location) {
    case ScoreboardLocation::TopLeft: return {m.left, m.top};
    case ScoreboardLocation::TopCenter: return {W / 2 - w / 2, m.top};
    case ScoreboardLocation::TopRight: return {W - w - m.right, m.top};
    case ScoreboardLocation::BottomLeft: return {m.left, H - h - m.bottom};
    case ScoreboardLocation::BottomCenter: return {W / 2 - w / 2, H - h - m.bottom};
    case ScoreboardLocation::BottomRight: return {W - w - m.right, H - h - m.bottom};
    }
    return {m.left, m.top};
}

void BoardPlacement::scaleView(View& view, ScoreboardLocation location, const QSizeF& canvas, const EdgeInsets& m,
                               double s) {
    if (!isValidLocation(location)) return;
    const double W = canvas.width(), H = canvas.height();
    const QPointF c = view.center();
    // The centre is scaled about the location's anchor edge, then shifted by margin times (1 - s),
    // which brings the margin back to its unscaled size. On the left side, a centre at x = 220
    // (margin 20 plus half of a 400-wide board) with s = 0.5 becomes 110 + 10 = 120. That is the
    // margin of 20 plus half of the scaled 200 width.
    double cx = c.x(), cy = c.y(), dx = 0, dy = 0;
    switch (location) {
    case ScoreboardLocation::TopLeft:
    case ScoreboardLocation::BottomLeft:
        cx = s * c.x();
        dx = m.left * (1 - s);
        break;
    case ScoreboardLocation::TopCenter:
    case ScoreboardLocation::BottomCenter: cx = W / 2 - s * (W / 2 - c.x()); break;
    default:
        cx = W - s * (W - c.x());
        dx = -m.right * (1 - s);
        break;
    }
    const bool top = location == ScoreboardLocation::TopLeft || location == ScoreboardLocation::TopCenter ||
                     location == ScoreboardLocation::TopRight;
    if (top) {
        cy = s * c.y();
        dy = m.top * (1 - s);
    } else {
        cy = H - s * (H - c.y());
        dy = -m.bottom * (1 - s);
    }
    view.setCenter(QPointF(cx + dx, cy + dy));
}

QRectF BoardPlacement::aspectFit(const QSizeF& size, const QRectF& bounds) {
    // An empty size or bounds gives a zero rectangle at the centre of the bounds and avoids a
    // division by zero. For example, 1080 x 1920 fitted into 800 x 800 takes r = 800 / 1920,
    // giving 450 x 800 at an x offset of 175.
    if (size.isEmpty() || bounds.isEmpty()) return QRectF(bounds.center(), QSizeF(0, 0));
    const double r = std::min(bounds.width() / size.width(), bounds.height() / size.height());
    const QSizeF fitted(size.width() * r, size.height() * r);
    return QRectF(bounds.x() + (bounds.width() - fitted.width()) / 2,
                  bounds.y() + (bounds.height() - fitted.height()) / 2, fitted.width(), fitted.height());
}

QRectF BoardPlacement::screenRect(const QRectF& scaledArea, const QSizeF& canvas, const QSizeF& screen,
                                  int64_t screenOrientation, ScoreboardLocation location, const EdgeInsets& m) {
    const double shortSide = std::min(screen.width(), screen.height());
    const double longSide = std::max(screen.width(), screen.height());
    // Only 1 and 2 count as portrait here; any other value, 0 included, takes the long side as the
    // width.
    const bool portrait = screenOrientation == 1 || screenOrientation == 2;
    const double sw = portrait ? shortSide : longSide;
    const double sh = portrait ? longSide : shortSide;
    if (canvas.isEmpty()) return QRectF(0, 0, 0, 0);
    // r maps canvas units to screen units, and padX and padY are the bars the aspect fit leaves. A
    // 390 x 844 portrait screen with a 1080 x 1920 canvas gives r = 390 / 1080, about 0.361. The
    // fitted canvas is then 390 x 693.3, so padX is 0 and padY is about 75.3.
    const double r = std::min(sw / canvas.width(), sh / canvas.height());
    const double nw = scaledArea.width() * r;
    const double nh = scaledArea.height() * r;
    const QRectF fitted = aspectFit(canvas, QRectF(0, 0, sw, sh));
    const double padX = (sw - fitted.width()) / 2;
    const double padY = (sh - fitted.height()) / 2;
    if (!isValidLocation(location)) return QRectF(0, 0, nw, nh);
    double x = 0, y = 0;
    switch (location) {
    case ScoreboardLocation::TopLeft:
    case ScoreboardLocation::BottomLeft: x = m.left * r + padX; break;
    case ScoreboardLocation::TopCenter:
    // Centred boards are centred on the whole screen, so no padding is added.
    case ScoreboardLocation::BottomCenter: x = sw / 2 - nw / 2; break;
    default: x = sw - (m.right * r + padX) - nw; break;
    }
    const bool top = location == ScoreboardLocation::TopLeft || location == ScoreboardLocation::TopCenter ||
                     location == ScoreboardLocation::TopRight;
    y = top ? m.top * r + padY : sh - (m.bottom * r + padY) - nh;
    return QRectF(x, y, nw, nh);
}
