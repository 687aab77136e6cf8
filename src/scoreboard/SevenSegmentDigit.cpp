/*
 * Holds the outline of each segment for two digit sizes and a table from decimal digits to the
 * segments they light. segment moves one outline to an origin, path joins the chosen segments into
 * one fillable path, and callers combine litSegments and path to draw a digit.
 */
#include "scoreboard/SevenSegmentDigit.h"

#include <array>
#include <initializer_list>

namespace {
using Outline = std::initializer_list<QPointF>;
using Shape = std::array<Outline, SevenSegmentDigit::SegmentCount>;

// In Segment order: upper left, lower left, top, bottom, middle, upper right, lower right.
const Shape kLarge{{
    {{0, 25}, {0, 1}, {6, 7}, {6, 24}, {2, 27}},
    {{6, 33}, {6, 50}, {0, 56}, {0, 32}, {2, 30}},
    {{33, 0}, {27, 6}, {7, 6}, {1, 0}},
    {{33, 57}, {1, 57}, {7, 51}, {27, 51}},
    {{28, 25}, {31, 29}, {28, 32}, {6, 32}, {3, 29}, {6, 25}},
    {{28, 24}, {28, 7}, {34, 1}, {34, 25}, {32, 27}},
    {{34, 32}, {34, 56}, {28, 50}, {28, 33}, {32, 30}},
}};

// These outlines are listed in the same Segment order as the large ones, so shape[segment] picks
// the matching outline in either size.
const Shape kSmall{{
    {{0, 22}, {0, 1}, {5, 6}, {5, 20}, {2, 24}},
    {{5, 29}, {5, 43}, {0, 48}, {0, 27}, {2, 25}},
    {{28, 0}, {23, 6}, {6, 6}, {1, 0}},
    {{28, 49}, {1, 49}, {6, 44}, {23, 44}},
    {{23, 22}, {26, 25}, {23, 27}, {5, 27}, {3, 25}, {5, 22}},
    {{23, 20}, {23, 6}, {29, 1}, {29, 22}, {27, 24}},
    {{29, 27}, {29, 48}, {23, 43}, {23, 29}, {27, 25}},
}};

using S = SevenSegmentDigit;
// The table is indexed by the digit's value. For example, 8 lights every segment, 0 lights all but
// the middle, and 1 lights only the right-hand pair.
constexpr std::array<S::Segments, 10> kDigits{
    S::kAll & ~S::bit(S::Middle),
    S::kOne,
    S::bit(S::Top) | S::bit(S::UpperRight) | S::bit(S::Middle) | S::bit(S::LowerLeft) | S::bit(S::Bottom),
    S::bit(S::Top) | S::bit(S::UpperRight) | S::bit(S::Middle) | S::bit(S::LowerRight) | S::bit(S::Bottom),
    S::bit(S::UpperLeft) | S::bit(S::Middle) | S::kOne,
    S::bit(S::Top) | S::bit(S::UpperLeft) | S::bit(S::Middle) | S::bit(S::LowerRight) | S::bit(S::Bottom),
    S::kAll & ~S::bit(S::UpperRight),
    S::bit(S::Top) | S::kOne,
    S::kAll,
    S::kAll & ~S::bit(S::LowerLeft),
};
}  // namespace

// These sizes match the extents of the outlines above, in design units.
QSizeF SevenSegmentDigit::size(Size size) { return size == Size::Large ? QSizeF(34, 57) : QSizeF(29, 49); }

// Any character outside '0' to '9' lights nothing. For example, '7' gives Top plus the right-hand
// pair.
SevenSegmentDigit::Segments SevenSegmentDigit::litSegments(QChar digit) {
    if (digit < u'0' || digit > u'9') return 0;
    return kDigits[size_t(digit.unicode() - u'0')];
}

// Each outline point is offset by the origin; the polygon is returned open.
QPolygonF SevenSegmentDigit::segment(Size size, Segment segment, const QPointF& origin) {
    const Shape& shape = size == Size::Large ? kLarge : kSmall;
    QPolygonF polygon;
    for (const QPointF& point : shape[size_t(segment)]) polygon << point + origin;
    return polygon;
}

// Winding fill, with each segment closed separately, fills every chosen segment even if outlines
// touch. A zero set gives an empty path.
QPainterPath SevenSegmentDigit::path(Size size, Segments segments, const QPointF& origin) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int s = 0; s < SegmentCount; ++s) {
        if (!(segments & bit(Segment(s)))) continue;
        QPolygonF polygon = segment(size, Segment(s), origin);
        // Repeating the first point closes the polygon's outline before the subpath is closed.
        polygon << polygon.front();
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    return path;
}
