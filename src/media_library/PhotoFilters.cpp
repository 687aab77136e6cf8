/*
 * Applies one of two per-pixel colour looks to a whole image, chosen by name; each look keeps the
 * alpha and clamps its channels into 0..255.
 */
#include "media_library/PhotoFilters.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounds to the nearest integer and clamps, e.g. 300.4 gives 255 and -2 gives 0.
int clamp255(double v) { return static_cast<int>(std::clamp(std::lround(v), 0L, 255L)); }

// Warm brown tones of the picture's brightness, at full strength.
QRgb sepia(QRgb p) {
    const double r = qRed(p), g = qGreen(p), b = qBlue(p);
    return qRgba(clamp255(0.393 * r + 0.769 * g + 0.189 * b), clamp255(0.349 * r + 0.686 * g + 0.168 * b),
                 clamp255(0.272 * r + 0.534 * g + 0.131 * b), qAlpha(p));
}

// Brighter colours and firmer contrast, with cool shadows: a vivid old print.
QRgb chrome(QRgb p) {
    double c[3] = {qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0};
    const double luma = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    for (double& v : c) {
        v = luma + (v - luma) * 1.35;                  // saturation
        v = 0.5 + (v - 0.5) * 1.15;                     // contrast
        v = v * v * (3 - 2 * std::clamp(v, 0.0, 1.0)) * 0.25 + v * 0.75;  // a gentle S-curve
    }
    // Blue is raised most in dark pixels: luma 0 adds 0.04 (about 10 levels), luma 1 adds nothing.
    c[2] += (1 - luma) * 0.04;  // cool shadows
    return qRgba(clamp255(c[0] * 255), clamp255(c[1] * 255), clamp255(c[2] * 255), qAlpha(p));
}
}  // namespace

bool PhotoFilters::isKnown(const QString& name) { return name == kSepia || name == kChrome; }

QImage PhotoFilters::apply(const QString& name, QImage image) {
    if (!isKnown(name) || image.isNull()) return {};
    QRgb (*look)(QRgb) = name == kSepia ? sepia : chrome;
    // ARGB32 makes each scanline an array of QRgb for the loop below.
    image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = look(line[x]);
    }
    return image;
}
