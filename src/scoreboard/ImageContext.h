#pragma once
#include <QImage>
#include <QSizeF>
#include <functional>

class QPainter;

// Draws a picture into a transparent image, as boards make their backgrounds: the painter
// works in design units (origin top left, y down) and the image holds `scale` pixels per
// unit, with that scale as its device pixel ratio, so an image view shows it at the design
// size. Drawing at the output scale keeps edges sharp on a 4K canvas.
class ImageContext {
public:
    static QImage draw(const QSizeF& size, double scale, const std::function<void(QPainter&)>& paint);
};
