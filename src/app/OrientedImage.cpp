/*
 * Reads pictures with their orientation tag kept apart from the pixels, and prepares upright
 * QImages from them: normalised, cropped, resized, or drawn into new canvases. Every drawing path
 * goes through transformForOrientation(), which turns and mirrors a painter so the stored bitmap
 * lands upright in a target rectangle. Sizes are in points (pixels divided by the bitmap's device
 * pixel ratio), and new canvases get their pixel counts from outwardPixels(). Most operations give
 * a null QImage when the picture is null or the size rounds to nothing; crop() and
 * resizedImageWithContentMode() report some of these as Result failures.
 */
#include "app/OrientedImage.h"

#include "app/ImageDecoding.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

// Rounds a length outward to whole pixels. Lengths within a thousandth of a
// whole number are taken as that number first: single-precision ratios make
// e.g. 300 × (100/300) come out as 100.000003, which must not add an empty
// row or column.
int outwardPixels(double length) {
    // Not a number, nothing, or beyond any bitmap we could make.
    if (!(length > 0.0) || length > 1 << 24) return 0;
    const double nearest = std::round(length);
    if (std::abs(length - nearest) < 1e-3) return static_cast<int>(nearest);
    // For example, 100.4 becomes 101 and 99.9995 becomes 100.
    return static_cast<int>(std::ceil(length));
}

// Gives a null image for a non-positive side or a failed allocation. The canvas starts fully
// transparent so any area left unpainted stays clear.
QImage transparentImage(int width, int height, double scale = 1.0) {
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

OrientedImage readOriented(QImageReader& reader) {
    // Auto-transform is turned off so the decoder keeps the stored pixels; the tag, read before
    // decoding, becomes the orientation instead.
    reader.setAutoTransform(false);
    const QImageIOHandler::Transformations transformation = reader.transformation();
    QImage image = ImageDecoding::read(reader);
    if (image.isNull()) return {};
    return {std::move(image), OrientedImage::orientationFromTransformation(transformation)};
}

}  // namespace

OrientedImage::OrientedImage(QImage bitmap, ImageOrientation orientation)
    : m_bitmap(std::move(bitmap)), m_orientation(orientation) {}

OrientedImage OrientedImage::fromFile(const QString& path) {
    QImageReader reader(path);
    return readOriented(reader);
}

OrientedImage OrientedImage::fromData(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readOriented(reader);
}

// Each of Qt's seven non-trivial transformations maps to one orientation; None and any other value
// give Up.
ImageOrientation OrientedImage::orientationFromTransformation(QImageIOHandler::Transformations transformation) {
    switch (static_cast<int>(transformation)) {
    case QImageIOHandler::TransformationMirror: return ImageOrientation::UpMirrored;
    case QImageIOHandler::TransformationFlip: return ImageOrientation::DownMirrored;
    case QImageIOHandler::TransformationRotate180: return ImageOrientation::Down;
    case QImageIOHandler::TransformationRotate90: return ImageOrientation::Right;
    case QImageIOHandler::TransformationMirrorAndRotate90: return ImageOrientation::RightMirrored;
    case QImageIOHandler::TransformationFlipAndRotate90: return ImageOrientation::LeftMirrored;
    case QImageIOHandler::TransformationRotate270: return ImageOrientation::Left;
    default: return ImageOrientation::Up;
    }
}

// Only the enum's own numbers 0 to 7 are accepted; anything else gives nothing.
std::optional<ImageOrientation> OrientedImage::orientationFromNumber(int64_t number) {
    if (number < 0 || number > 7) return std::nullopt;
    return static_cast<ImageOrientation>(number);
}

bool OrientedImage::isTransposed() const {
    switch (m_orientation) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored: return true;
    default: return false;
    }
}

// For example, a 400×300-pixel bitmap at scale 2 tagged Right measures 150×200 points.
QSizeF OrientedImage::size() const {
    if (m_bitmap.isNull()) return {};
    const QSizeF points = m_bitmap.deviceIndependentSize();
    return isTransposed() ? points.transposed() : points;
}

// Points are first mirrored and then turned, so the mirror works in the bitmap's own frame, whose
// width is h when the sides swap. Right on a 300×200 canvas: the drawn rectangle is 200×300, and
// (x, y) goes to (300 − y, x), which fills the canvas exactly.
QTransform OrientedImage::transformForOrientation(const QSizeF& newSize) const {
    const double w = newSize.width();
    const double h = newSize.height();
    QTransform t;
    switch (m_orientation) {
    case ImageOrientation::Down:
    case ImageOrientation::DownMirrored:
        t.translate(w, h);
        t.rotate(180);
        break;
    case ImageOrientation::Left:
    case ImageOrientation::LeftMirrored:
        t.translate(0, h);
        t.rotate(-90);
        break;
    case ImageOrientation::Right:
    case ImageOrientation::RightMirrored:
        t.translate(w, 0);
        t.rotate(90);
        break;
    default: break;
    }
    switch (m_orientation) {
    case ImageOrientation::UpMirrored:
    case ImageOrientation::DownMirrored:
        t.translate(w, 0);
        t.scale(-1, 1);
        break;
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        t.translate(h, 0);
        t.scale(-1, 1);
        break;
    default: break;
    }
    return t;
}

void OrientedImage::drawUpright(QPainter& painter, const QRectF& target) const {
    painter.save();
    painter.translate(target.topLeft());
    // Passing true combines with the painter's current transform, so the translation to target's
    // corner still applies; save/restore leaves the caller's painter as it was.
    painter.setTransform(transformForOrientation(target.size()), true);
    const QRectF drawn = isTransposed() ? QRectF(0, 0, target.height(), target.width())
                                        : QRectF(0, 0, target.width(), target.height());
    painter.drawImage(drawn, m_bitmap, QRectF(m_bitmap.rect()));
    painter.restore();
}

QImage OrientedImage::normalizedImage() const {
    // The canvas keeps the source's scale and is painted in points, so one source pixel lands on
    // one canvas pixel.
    if (m_orientation == ImageOrientation::Up || m_bitmap.isNull()) return m_bitmap;
    const QSize pixels = isTransposed() ? m_bitmap.size().transposed() : m_bitmap.size();
    QImage out = transparentImage(pixels.width(), pixels.height(), scale());
    if (out.isNull()) return {};
    QPainter painter(&out);
    drawUpright(painter, QRectF(QPointF(0, 0), size()));
    return out;
}

QImage OrientedImage::cropImage(const QRectF& rect, const QSizeF& size) const {
    // Any failure, including an empty rect or a null picture, becomes a null QImage.
    return crop(rect, size, ImageContentMode::AspectFill).valueOr(QImage());
}

Result<QImage> OrientedImage::crop(const QRectF& rect, const QSizeF& size, ImageContentMode mode) const {
    // The piece has one pixel per point (scale 1). The whole picture is drawn shifted by
    // −rect.topLeft, so rect's corner lands at the origin and everything outside it is clipped
    // away. Smoothing is needed only when points and pixels differ.
    QImage part = transparentImage(outwardPixels(rect.width()), outwardPixels(rect.height()));
    if (part.isNull() || m_bitmap.isNull()) return Result<QImage>::failure(QStringLiteral("Nothing to crop"));
    {
        QPainter painter(&part);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scale() != 1.0);
        drawUpright(painter, QRectF(-rect.topLeft(), this->size()));
    }
    return OrientedImage(part).resizedImageWithContentMode(mode, size, InterpolationQuality::Default);
}

// Example: 400×300 points into 200×200 bounds gives ratios 0.5 and 0.667; fit gives 200×150, fill
// gives 266.7×200, which becomes 267×200 pixels. The mode is checked before the null test, so an
// unsupported mode fails even for a null picture, while a null picture with a supported mode gives
// a null image rather than a failure.
Result<QImage> OrientedImage::resizedImageWithContentMode(ImageContentMode mode, const QSizeF& bounds,
                                                          InterpolationQuality quality) const {
    const QSizeF own = size();
    const float horizontal = static_cast<float>(bounds.width() / own.width());
    const float vertical = static_cast<float>(bounds.height() / own.height());
    float ratio;
    switch (mode) {
    case ImageContentMode::AspectFit: ratio = std::min(horizontal, vertical); break;
    case ImageContentMode::AspectFill: ratio = std::max(horizontal, vertical); break;
    default:
        return Result<QImage>::failure(QStringLiteral("Unsupported content mode: %1").arg(static_cast<int>(mode)));
    }
    if (m_bitmap.isNull()) return QImage();
    return resizedImage(QSizeF(own.width() * ratio, own.height() * ratio), quality);
}

QImage OrientedImage::resizedImage(const QSizeF& newSize, InterpolationQuality quality) const {
    return resizedImage(newSize, transformForOrientation(newSize), isTransposed(), quality);
}

QImage OrientedImage::resizedImage(const QSizeF& newSize, const QTransform& transform, bool drawTransposed,
                                   InterpolationQuality quality) const {
    const int width = outwardPixels(newSize.width());
    const int height = outwardPixels(newSize.height());
    if (m_bitmap.isNull() || width <= 0 || height <= 0) return {};
    // A picture without alpha stays opaque; one with alpha keeps it.
    const QImage::Format format =
        m_bitmap.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage out(width, height, format);
    if (out.isNull()) return {};
    // Starting transparent keeps uncovered pixels clear in the alpha format.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setTransform(transform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, quality != InterpolationQuality::None);
    // The drawn rectangle is the output with its sides swapped for quarter turns, so the transform
    // maps it back onto width × height pixels.
    const QRectF drawn = drawTransposed ? QRectF(0, 0, height, width) : QRectF(0, 0, width, height);
    painter.drawImage(drawn, m_bitmap, QRectF(m_bitmap.rect()));
    painter.end();
    return out;
}

// For example, 400×300 points in a 100×100 rect gives ratio 0.25 and a 100×75 frame. An empty size
// or rect gives a null rect.
QRectF OrientedImage::frameThatImageFitsInsideRect(const QRectF& rect) const {
    const QSizeF own = size();
    if (own.isEmpty() || rect.isEmpty()) return {};
    const double ratio = std::min(rect.width() / own.width(), rect.height() / own.height());
    return {0, 0, own.width() * ratio, own.height() * ratio};
}

QImage OrientedImage::resizedImageWithSize(const QSizeF& size) const {
    QImage out = transparentImage(outwardPixels(size.width()), outwardPixels(size.height()));
    if (out.isNull() || m_bitmap.isNull()) return {};
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawUpright(painter, QRectF(QPointF(0, 0), size));
    return out;
}

QImage OrientedImage::resizedImageWithScaleFactor(double factor) const {
    // For example, 150×200 points times 2 gives a 300×400-pixel upright image.
    return resizedImageWithSize(size() * factor);
}

// Works on stored pixels, not the shown orientation. For a 400×300 bitmap it takes (50, 0, 300,
// 300); an odd difference leaves the extra pixel on the far side.
OrientedImage OrientedImage::cropToSquare() const {
    const int w = m_bitmap.width();
    const int h = m_bitmap.height();
    const QRect square = w > h ? QRect((w - h) / 2, 0, h, h) : QRect(0, (h - w) / 2, w, w);
    return cropImageToRect(square);
}

OrientedImage OrientedImage::cropImageToRect(const QRectF& rect) const {
    // toAlignedRect rounds outward to whole pixels, and the result is clipped to the bitmap; a
    // rect entirely outside gives a null picture.
    const QRect part = rect.toAlignedRect().intersected(m_bitmap.rect());
    if (part.isEmpty()) return {};
    return {m_bitmap.copy(part), m_orientation};
}

QImage OrientedImage::imageWithColor(const SBRgba& color) {
    return imageWithColor(color, QRectF(0, 0, 1, 1));
}

// The image is frame's width × height, and the fill uses frame's own coordinates, so a frame with
// an offset origin is filled at that offset.
QImage OrientedImage::imageWithColor(const SBRgba& color, const QRectF& frame) {
    QImage out = transparentImage(outwardPixels(frame.width()), outwardPixels(frame.height()));
    if (out.isNull()) return {};
    QPainter painter(&out);
    painter.fillRect(frame, color.toQColor());
    return out;
}

// For example, 100×50 points on a scale-2 screen gives a 200×100-pixel image that is painted in
// points; with no screen the scale is 1.
QImage OrientedImage::imageWithImage(const OrientedImage& image, const QSizeF& size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen ? screen->devicePixelRatio() : 1.0;
    QImage out = transparentImage(outwardPixels(size.width() * scale), outwardPixels(size.height() * scale), scale);
    if (out.isNull() || image.isNull()) return {};
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    image.drawUpright(painter, QRectF(QPointF(0, 0), size));
    return out;
}
