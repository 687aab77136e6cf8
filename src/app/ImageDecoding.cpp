#include "app/ImageDecoding.h"

#include "app/ImagePixelLimit.h"
#include "app/PictureCompleteness.h"

#include <QImageReader>

namespace {

bool isDrawable(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Formats a decoder's own scaling keeps in colour.
bool scalesInColour(QImage::Format format) { return isDrawable(format) || format == QImage::Format_Grayscale8; }

}  // namespace

QImage ImageDecoding::read(QImageReader& reader) {
    if (!PictureCompleteness::isComplete(reader)) return {};
    // A decoder that fails part way leaves what it drew in the image.
    QImage image;
    if (!reader.read(&image)) return {};
    return drawable(std::move(image));
}

QImage ImageDecoding::readScaled(QImageReader& reader, const QSize& stored) {
    if (!stored.isValid() || scalesInColour(reader.imageFormat())) {
        if (stored.isValid()) reader.setScaledSize(stored);
        return read(reader);
    }
    // Asked before the read; the whole picture comes turned when the reader turns it.
    const bool turned =
        reader.autoTransform() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QImage whole = ImagePixelLimit::readFullSize(reader);
    if (whole.isNull()) return whole;
    return whole.scaled(turned ? stored.transposed() : stored, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ImageDecoding::drawable(QImage image) {
    if (image.isNull() || isDrawable(image.format())) return image;
    // Conversions to 32 bits take each pixel's colour from the colour table or
    // the wider samples; only conversions down to fewer colours dither.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return image;
}
