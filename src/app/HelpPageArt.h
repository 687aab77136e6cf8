#pragma once
#include <QRectF>

class QPainter;

// The pictures of the six help pages, drawn to fit any size.
class HelpPageArt {
public:
    HelpPageArt() = delete;
    // Draws page `page` (0..5) centred in `area`, keeping its shape.
    static void paint(QPainter& p, const QRectF& area, int page);
    // Width over height of every picture.
    static constexpr double kAspect = 2.1;
};
