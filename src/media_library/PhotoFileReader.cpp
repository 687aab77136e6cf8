/*
 * Reads library photos through QImageReader, either fitted into bounds for viewing or at full
 * size, and turns failures into translated messages that name the file. readFitting keeps the
 * reader from turning the picture, judges the fit on the upright sides but gives decode sizes in
 * stored terms, and turns the result upright with OrientedImage at the end. readFullSize lets the
 * reader turn the picture and refuses what ImagePixelLimit counts as too large, judged on the
 * header's size and again on the decoded image.
 */
#include "media_library/PhotoFileReader.h"

#include "app/ImageDecoding.h"
#include "app/ImagePixelLimit.h"
#include "app/OrientedImage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace {
QString tr(const char* text) { return QCoreApplication::translate("PhotoFileReader", text); }

Result<QImage> unreadable(const QString& path, const QImageReader& reader) {
    return Result<QImage>::failure(
        tr("\"%1\" could not be read: %2").arg(QFileInfo(path).fileName(), reader.errorString()));
}

Result<QImage> tooLargeForALook(const QString& path, const QSize& size) {
    return Result<QImage>::failure(
        tr("\"%1\" is too large for a look: %2 x %3 pixels (%4 megapixels). Sepia and Chrome work on photos of at "
           "most %5 megapixels; the photo itself can still be viewed.")
            .arg(QFileInfo(path).fileName(), QString::number(size.width()), QString::number(size.height()),
                 QString::number(ImagePixelLimit::megapixels(int64_t(size.width()) * size.height())),
                 QString::number(ImagePixelLimit::megapixels(ImagePixelLimit::kDefaultPixelLimit))));
}

bool fitsInto(const QSize& size, const QSize& bounds) {
    // Empty bounds set no limit: every size fits.
    return bounds.isEmpty() || (size.width() <= bounds.width() && size.height() <= bounds.height());
}

// The stored picture's size fitted into bounds as it is shown (sides swapped
// for a quarter turn), given back as the stored picture's size.
QSize storedSizeFitting(const QSize& stored, bool transposed, const QSize& bounds) {
    const QSize shown = transposed ? stored.transposed() : stored;
    // Example: stored 4000x3000 with a quarter turn shows as 3000x4000; into 1080x1920 that is
    // 1080x1440, given back as 1440x1080. expandedTo keeps at least 1x1 for tiny bounds.
    const QSize fitted = shown.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return transposed ? fitted.transposed() : fitted;
}
}  // namespace

Result<QImage> PhotoFileReader::readFitting(const QString& path, const QSize& bounds) {
    QImageReader reader(path);
    // Scaling works on the stored picture; it is turned upright afterwards.
    reader.setAutoTransform(false);
    const QSize stored = reader.size();
    const ImageOrientation orientation = OrientedImage::orientationFromTransformation(reader.transformation());
    // Transposed means a quarter turn, which swaps the shown width and height.
    const bool transposed = OrientedImage({}, orientation).isTransposed();
    const auto shown = [transposed](const QSize& size) { return transposed ? size.transposed() : size; };
    QImage bitmap;
    // Decoding at a smaller size needs the stored size, a picture too large for bounds and a
    // format handler offering ScaledSize.
    if (stored.isValid() && !fitsInto(shown(stored), bounds) && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        // Decoded straight at the screen's size (JPEG, PNG): no full-size
        // image is made, however large the photo.
        bitmap = ImageDecoding::readScaled(reader, storedSizeFitting(stored, transposed, bounds));
    } else {
        // Other formats are decoded in full, up to the pixel limit, and shrunk.
        bitmap = ImagePixelLimit::readFullSize(reader);
        // Ignoring the aspect is harmless here because storedSizeFitting already kept it.
        if (!bitmap.isNull() && !fitsInto(shown(bitmap.size()), bounds))
            bitmap = bitmap.scaled(storedSizeFitting(bitmap.size(), transposed, bounds), Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
    }
    // A picture over the pixel limit that decoded to nothing is reported as too large, not as
    // unreadable.
    if (bitmap.isNull() && ImagePixelLimit::exceeds(stored))
        return Result<QImage>::failure(tr("\"%1\" is too large to show: %2 x %3 pixels.")
                                           .arg(QFileInfo(path).fileName(), QString::number(stored.width()),
                                                QString::number(stored.height())));
    if (bitmap.isNull()) return unreadable(path, reader);
    return OrientedImage(std::move(bitmap), orientation).normalizedImage();
}

Result<QImage> PhotoFileReader::readFullSize(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);  // upright
    // Refused from the header's size before any pixel is decoded.
    if (const QSize size = reader.size(); ImagePixelLimit::exceeds(size)) return tooLargeForALook(path, size);
    QImage image = ImagePixelLimit::readFullSize(reader);
    if (image.isNull()) return unreadable(path, reader);
    // Checked again on the decoded image, whose size the header may not have given.
    if (ImagePixelLimit::exceeds(image.size())) return tooLargeForALook(path, image.size());
    return image;
}
