#include "editors/ImageFileLoader.h"

#include "app/OrientedImage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Why the reader gave no picture. A damaged file is refused before the decoder
// is asked, so the reader has no error of its own: it gets the one a decoder
// gives a file it cannot finish.
QString decodingError(const QImageReader& reader) {
    if (reader.error() != QImageReader::UnknownError) return reader.errorString();
    return QCoreApplication::translate("QImageReader", "Unable to read image data");
}

}  // namespace

Result<QImage> ImageFileLoader::load(const QString& path, int64_t pixelLimit) {
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) return Result<QImage>::failure(QStringLiteral("\"%1\" could not be opened.").arg(name));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return Result<QImage>::failure(QStringLiteral("\"%1\" is not a picture Vardlo can read.").arg(name));
    // The header's size is checked before a single pixel is decoded.
    const QSize size = reader.size();
    if (ImagePixelLimit::exceeds(size, pixelLimit))
        return Result<QImage>::failure(QStringLiteral("\"%1\" is too large (%2 x %3 pixels); choose a picture of at most %4 megapixels.")
            .arg(name, QString::number(size.width()), QString::number(size.height()),
                 QString::number(ImagePixelLimit::megapixels(pixelLimit))));
    reader.setAutoTransform(false);
    const QImageIOHandler::Transformations transformation = reader.transformation();
    QImage bitmap = ImagePixelLimit::readFullSize(reader, pixelLimit);
    if (bitmap.isNull() || ImagePixelLimit::exceeds(bitmap.size(), pixelLimit))
        return Result<QImage>::failure(QStringLiteral("\"%1\" could not be decoded: %2").arg(name, decodingError(reader)));
    const OrientedImage oriented(std::move(bitmap), OrientedImage::orientationFromTransformation(transformation));
    return oriented.normalizedImage();
}
