#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>

// Where the camera picture lies on the screen, for turning a touch into a
// point of the camera's picture (0...1 on both axes, (0.5, 0.5) the centre).
struct CameraPreviewGeometry {
    QSizeF canvas;                  // the recording canvas, as TQUtils::cameraPreviewSize() gives it
    QRectF bounds;                  // the preview's area on the screen, in the touch's coordinates
    bool keepsAspectRatio = true;   // the whole picture shown, letterboxed or pillarboxed
    int64_t deviceOrientation = 0;  // 1 portrait, 2 upside down, 3 landscape left, 4 landscape right

    // The picture's rectangle: the canvas's shape fitted inside the bounds and
    // centred; empty when either size is empty.
    QRectF pictureRect() const;

    // The camera point of a touch. The touch is taken relative to the picture
    // (the letterbox or pillarbox bars subtracted on both axes) and must lie on
    // it. Mirrored touches are reflected about the preview's centre. The centre
    // comes back for a touch off the picture, a preview that fills (crops)
    // rather than fits, and an orientation other than 1 to 4.
    QPointF devicePointForTouch(QPointF touch, bool mirrored) const;
};
