#include "app/ImagePixelLimit.h"

#include "app/ImageDecoding.h"
#include "app/PictureCompleteness.h"

#include <QImageReader>

bool ImagePixelLimit::exceeds(const QSize& size, int64_t pixelLimit) {
    return size.isValid() && int64_t(size.width()) * size.height() > pixelLimit;
}

QImage ImagePixelLimit::readFullSize(QImageReader& reader, int64_t pixelLimit) {
    const QSize size = reader.size();
    if (exceeds(size, pixelLimit) || !PictureCompleteness::isComplete(reader)) return {};
    // A decoder fills an image of the picture's own size and format without
    // allocating one, so Qt's process-wide limit is not asked; the header's
    // size has been checked against ours instead.
    QImage image;
    if (const QImage::Format format = reader.imageFormat(); size.isValid() && format != QImage::Format_Invalid)
        image = QImage(size, format);
    if (!reader.read(&image)) return {};
    return ImageDecoding::drawable(std::move(image));
}
