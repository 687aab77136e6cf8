/*
 * Makes a transparent premultiplied image at `scale` pixels per design unit and lets the callback
 * paint into it. A bad scale or an empty size gives a null image.
 */
#include "scoreboard/ImageContext.h"

#include <QPainter>
#include <cmath>

QImage ImageContext::draw(const QSizeF& size, double scale, const std::function<void(QPainter&)>& paint) {
    if (!std::isfinite(scale) || scale <= 0 || size.isEmpty()) return {};
    // The 1e-9 tolerance stops tiny floating-point excess adding a pixel, so 575 × 2 gives 1150
    // and not 1151.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * scale - 1e-9)),
                       static_cast<int>(std::ceil(size.height() * scale - 1e-9)));
    if (pixels.isEmpty()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    if (paint) {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // The image's device pixel ratio already maps design units to pixels.
        paint(painter);
    }
    return image;
}
