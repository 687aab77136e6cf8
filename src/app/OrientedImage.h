#pragma once
#include "platform/Result.h"
#include "app/SBRgba.h"

#include <QImage>
#include <QImageIOHandler>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <cstdint>
#include <optional>

class QPainter;

// How a stored bitmap is turned to be seen the right way up (the eight EXIF
// orientations, numbered as the boards and editors number them).
enum class ImageOrientation : int {
    Up = 0,             // EXIF 1
    Down = 1,           // EXIF 3, turned half round
    Left = 2,           // EXIF 8, shown turned a quarter anticlockwise
    Right = 3,          // EXIF 6, shown turned a quarter clockwise
    UpMirrored = 4,     // EXIF 2
    DownMirrored = 5,   // EXIF 4
    LeftMirrored = 6,   // EXIF 5, transposed
    RightMirrored = 7,  // EXIF 7, transversed
};

// Only aspect fit and aspect fill are supported by the resizing operations.
enum class ImageContentMode : int { ScaleToFill = 0, AspectFit = 1, AspectFill = 2 };

// None draws with the nearest pixel; every other quality smooths.
enum class InterpolationQuality : int { Default = 0, None = 1, Low = 2, High = 3, Medium = 4 };

// A picture as it is shown: a bitmap, the orientation to show it in and its
// scale (QImage's device pixel ratio; sizes in points are pixels / scale).
// A plain QImage converts to an upright picture. The preparing operations
// return upright QImages.
class OrientedImage {
public:
    OrientedImage() = default;
    OrientedImage(QImage bitmap, ImageOrientation orientation = ImageOrientation::Up);  // NOLINT: implicit on purpose

    // Reads a picture file keeping its orientation tag instead of applying it.
    static OrientedImage fromFile(const QString& path);
    static OrientedImage fromData(const QByteArray& data);
    static ImageOrientation orientationFromTransformation(QImageIOHandler::Transformations transformation);
    static std::optional<ImageOrientation> orientationFromNumber(int64_t number);

    const QImage& bitmap() const { return m_bitmap; }
    ImageOrientation orientation() const { return m_orientation; }
    double scale() const { return m_bitmap.devicePixelRatio(); }
    bool isNull() const { return m_bitmap.isNull(); }
    // Size in points as shown (width and height swap for the quarter turns).
    QSizeF size() const;
    bool isTransposed() const;

    // Upright copy at the same size and scale; the bitmap itself when already up.
    QImage normalizedImage() const;
    // crop() with aspect fill.
    QImage cropImage(const QRectF& rect, const QSizeF& size) const;
    // The part inside rect (points, as shown), then resized with mode into size.
    Result<QImage> crop(const QRectF& rect, const QSizeF& size, ImageContentMode mode) const;
    // Scaled by one factor to fit (whole picture inside) or fill (bounds covered,
    // not cut) the bounds. Another mode fails with "Unsupported content mode: <number>".
    Result<QImage> resizedImageWithContentMode(ImageContentMode mode, const QSizeF& bounds,
                                               InterpolationQuality quality) const;
    // Redrawn upright at exactly that size (scale 1).
    QImage resizedImage(const QSizeF& newSize, InterpolationQuality quality) const;
    // The drawing step of the resize: a bitmap of newSize rounded outward,
    // transform applied, the bitmap drawn into the new rectangle (its sides
    // swapped when transposed).
    QImage resizedImage(const QSizeF& newSize, const QTransform& transform, bool drawTransposed,
                        InterpolationQuality quality) const;
    // Turns the bitmap of this orientation upright in a canvas of newSize
    // (Qt's top-down coordinates).
    QTransform transformForOrientation(const QSizeF& newSize) const;
    // The largest rectangle of this picture's aspect ratio inside rect, at 0, 0.
    QRectF frameThatImageFitsInsideRect(const QRectF& rect) const;
    // Stretched to exactly size (points) at scale 1.
    QImage resizedImageWithSize(const QSizeF& size) const;
    QImage resizedImageWithScaleFactor(double factor) const;
    // The centred square of the shorter side of the bitmap, and any part of the
    // bitmap in pixel coordinates. Both keep orientation and scale.
    OrientedImage cropToSquare() const;
    OrientedImage cropImageToRect(const QRectF& rect) const;

    // A 1 x 1 image of the colour.
    static QImage imageWithColor(const SBRgba& color);
    // An image of frame's size in which frame, at its own origin, is filled.
    static QImage imageWithColor(const SBRgba& color, const QRectF& frame);
    // Drawn into an image of size (points) at the primary screen's scale.
    static QImage imageWithImage(const OrientedImage& image, const QSizeF& size);

private:
    void drawUpright(QPainter& painter, const QRectF& target) const;

    QImage m_bitmap;
    ImageOrientation m_orientation = ImageOrientation::Up;
};
