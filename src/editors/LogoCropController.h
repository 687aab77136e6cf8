#pragma once
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

// The crop step of a team logo, without widgets: a rectangle of the logo's shape over
// the picture, which the user moves and sizes; the logo is the part of the picture
// inside it. Everything is in the picture's pixels. The rectangle always keeps the
// logo's shape and stays wholly on the picture.
class LogoCropController {
public:
    // The shorter side of the rectangle is never smaller than this (or than the
    // picture allows).
    static constexpr double kMinimumSide = 16;

    enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

    // Starts on the largest centred rectangle of the logo's shape, the part a picked
    // picture gives when the user changes nothing.
    LogoCropController(QSize picture, QSize logo);

    QSize pictureSize() const { return m_picture; }
    QSize logoSize() const { return m_logo; }
    QRectF rect() const { return m_rect; }
    // Width over height of the logo, which the rectangle keeps.
    double aspect() const { return m_aspect; }
    double largestWidth() const;
    double smallestWidth() const;

    // Moves the rectangle by `delta`, stopping at the picture's edges.
    void moveBy(QPointF delta);
    // Drags a corner towards `to`: the opposite corner stays, and the rectangle takes
    // the larger of the two extents the point asks for, within the picture.
    void dragCorner(Corner corner, QPointF to);
    // Sizes the rectangle about its centre (the wheel, the keys), kept on the picture.
    void scaleBy(double factor);

    // The rectangle in whole pixels, as the logo is cut from the picture.
    QRect cropRect() const;

private:
    void setWidthAt(double width, QPointF centre);
    void keepOnPicture();

    QSize m_picture;
    QSize m_logo;
    double m_aspect = 1;
    QRectF m_rect;
};
