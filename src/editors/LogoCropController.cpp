/*
 * Keeps a crop rectangle of the logo's aspect on the picture, in picture pixels. Each change first
 * sets the rectangle's size and place, then keepOnPicture shifts it back inside. cropRect rounds
 * the result for the cut.
 */
#include "editors/LogoCropController.h"

#include <algorithm>
#include <cmath>

LogoCropController::LogoCropController(QSize picture, QSize logo)
    : m_picture(picture.isValid() ? picture : QSize()), m_logo(logo) {
    // A logo size that is not positive falls back to a square shape.
    m_aspect = logo.width() > 0 && logo.height() > 0 ? double(logo.width()) / logo.height() : 1.0;
    setWidthAt(largestWidth(), QRectF(QPointF(0, 0), QSizeF(m_picture)).center());
}

double LogoCropController::largestWidth() const {
    // This is the widest rectangle that fits in both directions. A 1000 x 500 picture with aspect
    // 4 gives min(1000, 500 * 4) = 1000, and that rectangle is 250 high.
    return std::min(double(m_picture.width()), m_picture.height() * m_aspect);
}

double LogoCropController::smallestWidth() const {
    // The shorter side at kMinimumSide: the width for a wide logo, the height for a tall one.
    const double minimum = m_aspect >= 1 ? kMinimumSide * m_aspect : kMinimumSide;
    // On a picture too small for the minimum, the largest width wins, which keeps the clamp in
    // setWidthAt from getting a lower bound above its upper one.
    return std::min(minimum, largestWidth());
}

void LogoCropController::setWidthAt(double width, QPointF centre) {
    width = std::clamp(width, smallestWidth(), largestWidth());
    const QSizeF size(width, width / m_aspect);
    m_rect = QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
    keepOnPicture();
}

void LogoCropController::keepOnPicture() {
    // The max with 0 keeps each clamp's upper bound from falling below its lower one.
    const double x = std::clamp(m_rect.x(), 0.0, std::max(0.0, m_picture.width() - m_rect.width()));
    const double y = std::clamp(m_rect.y(), 0.0, std::max(0.0, m_picture.height() - m_rect.height()));
    m_rect.moveTopLeft(QPointF(x, y));
}

void LogoCropController::moveBy(QPointF delta) {
    if (!std::isfinite(delta.x()) || !std::isfinite(delta.y())) return;
    m_rect.translate(delta);
    keepOnPicture();
}

void LogoCropController::dragCorner(Corner corner, QPointF to) {
    if (!std::isfinite(to.x()) || !std::isfinite(to.y())) return;
    const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
    const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
    // The corner opposite the dragged one is the one that stays put.
    const QPointF anchor(left ? m_rect.right() : m_rect.left(), top ? m_rect.bottom() : m_rect.top());
    // How far the point reaches from the fixed corner, and how far the picture allows.
    const double reachX = left ? anchor.x() - to.x() : to.x() - anchor.x();
    const double reachY = top ? anchor.y() - to.y() : to.y() - anchor.y();
    const double roomX = left ? anchor.x() : m_picture.width() - anchor.x();
    const double roomY = top ? anchor.y() : m_picture.height() - anchor.y();
    // room is the widest rectangle that still fits beside the anchor, with the vertical room
    // turned into a width by the aspect.
    const double room = std::min(roomX, roomY * m_aspect);
    // The larger reach wins. With aspect 2, reachX 40 and reachY 30, the request is max(40, 60) =
    // 60. It is then clamped between the smallest width (or room, if room is less) and room.
    const double width = std::clamp(std::max(reachX, reachY * m_aspect), std::min(smallestWidth(), room), room);
    const QSizeF size(width, width / m_aspect);
    m_rect = QRectF(QPointF(left ? anchor.x() - size.width() : anchor.x(), top ? anchor.y() - size.height() : anchor.y()),
                    size);
    keepOnPicture();
}

void LogoCropController::scaleBy(double factor) {
    if (!std::isfinite(factor) || factor <= 0) return;
    setWidthAt(m_rect.width() * factor, m_rect.center());
}

QRect LogoCropController::cropRect() const {
    const QRect whole(QPoint(0, 0), m_picture);
    // Rounding can put an edge a pixel past the picture, so the result is intersected with it.
    // Each side is kept at least 1 before that.
    const int x = int(std::lround(m_rect.x())), y = int(std::lround(m_rect.y()));
    const int width = std::max(1, int(std::lround(m_rect.width())));
    const int height = std::max(1, int(std::lround(m_rect.height())));
    return QRect(x, y, width, height).intersected(whole);
}
