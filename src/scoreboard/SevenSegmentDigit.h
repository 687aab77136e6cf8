#pragma once
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <cstdint>

// The straight-edged segments of the seven-segment digits that electronic-looking boards
// draw, unlit on their plate and lit over it. Geometry is in design units from the digit's
// top left corner; two sizes: the large score digit (34 x 57) and the small one (29 x 49).
class SevenSegmentDigit {
public:
    enum class Size { Large, Small };
    enum Segment : int { UpperLeft, LowerLeft, Top, Bottom, Middle, UpperRight, LowerRight, SegmentCount };
    // A set of segments, one bit per Segment.
    using Segments = uint8_t;

    static constexpr Segments bit(Segment segment) { return Segments(1u << segment); }
    static constexpr Segments kAll = 0x7f;
    // The right-hand pair: a leading "1".
    static constexpr Segments kOne = Segments((1u << UpperRight) | (1u << LowerRight));

    static QSizeF size(Size size);
    // The segments a decimal digit lights; none for anything else.
    static Segments litSegments(QChar digit);
    static QPolygonF segment(Size size, Segment segment, const QPointF& origin = {});
    // The chosen segments as one path, each segment its own closed shape.
    static QPainterPath path(Size size, Segments segments, const QPointF& origin);
};
