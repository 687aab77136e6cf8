/*
 * Maps a touch on the screen to a point of the camera picture. pictureRect fits the canvas into
 * the bounds, devicePointForTouch measures the touch against that rectangle, and the axes are then
 * flipped to suit the device orientation.
 */
#include "capture/CameraPreviewGeometry.h"

QRectF CameraPreviewGeometry::pictureRect() const {
    if (canvas.isEmpty() || bounds.isEmpty()) return {};
    const QSizeF fitted = canvas.scaled(bounds.size(), Qt::KeepAspectRatio);
    QRectF rect(QPointF(), fitted);
    rect.moveCenter(bounds.center());
    return rect;
}

QPointF CameraPreviewGeometry::devicePointForTouch(QPointF touch, bool mirrored) const {
    const QPointF centre(0.5, 0.5);
    if (!keepsAspectRatio) return centre;
    const QRectF picture = pictureRect();
    if (picture.isEmpty()) return centre;
    // Mirroring reflects x about the bounds' centre as left + right − x: with bounds from 0 to
    // 400, a touch at 100 becomes 300.
    const double x = (mirrored ? bounds.left() + bounds.right() - touch.x() : touch.x()) - picture.left();
    const double y = touch.y() - picture.top();
    if (!(x >= 0.0 && x <= picture.width() && y >= 0.0 && y <= picture.height())) return centre;
    const double u = x / picture.width();
    const double v = y / picture.height();
    switch (deviceOrientation) {
    case 1: return QPointF(1.0 - u, v);
    case 2: return QPointF(u, 1.0 - v);
    case 3: return QPointF(u, v);
    case 4: return QPointF(1.0 - u, 1.0 - v);
    default: return centre;
    }
}
