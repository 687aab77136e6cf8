#pragma once
#include "scoreboard/BoardFonts.h"

#include <QImage>
#include <QRect>

// The board fonts, registered once for the whole test program (registration is
// process-wide in Qt anyway).
inline const BoardFonts::Report& boardFontsForTests() {
    static BoardFonts fonts;
    static const BoardFonts::Report report = fonts.registerFonts();
    return report;
}

// Bounding box of the pixels whose alpha is above `threshold`.
inline QRect inkBounds(const QImage& image, int threshold = 0) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > threshold) box |= QRect(x, y, 1, 1);
    return box;
}

inline int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }
