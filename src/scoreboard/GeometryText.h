#pragma once
#include "scoreboard/EdgeInsets.h"

#include <QRectF>
#include <QString>
#include <optional>

// The stored text forms of rectangles and edge insets, as older versions
// wrote them: "{{x, y}, {width, height}}" and "{top, left, bottom, right}".
// Numbers are printed in the shortest form that reads back exactly.
// Parsing never throws; text that does not have the form, or holds a number
// that is not finite, is refused.
class GeometryText {
public:
    GeometryText() = delete;

    static QString stringFromRect(const QRectF& rect);
    static std::optional<QRectF> parseRect(const QString& text);
    // Malformed text reads as the zero rectangle.
    static QRectF rectFromString(const QString& text);

    static QString stringFromEdgeInsets(const EdgeInsets& insets);
    static std::optional<EdgeInsets> parseEdgeInsets(const QString& text);
    // Malformed text reads as zero insets.
    static EdgeInsets edgeInsetsFromString(const QString& text);
};
