/*
 * Stores pictures as PNG files under bare names in the Documents folder and falls back to packaged
 * images when reading. Each public call first turns the name into a path with
 * documentsPathForImageName, which refuses unsafe names before any disk access. A save encodes
 * into memory and then writes the file atomically. A read decodes through ImageDecoding.
 */
#include "app/ImageStore.h"

#include "app/AppResources.h"
#include "app/ImageDecoding.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace {

QImage readImage(const QString& path) {
    // A directory or a missing path gives a null image without opening a reader.
    if (!QFileInfo(path).isFile()) return {};
    QImageReader reader(path);
    // The names carry no extension, so the format is read from the bytes.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return ImageDecoding::read(reader);
}

}  // namespace

ImageStore::ImageStore(QString documentsDir, QString packagedDir)
    : m_documentsDir(std::move(documentsDir)), m_packagedDir(std::move(packagedDir)) {}

ImageStore ImageStore::standard() {
    return ImageStore(AppPaths::documentsDir());
}

bool ImageStore::isSafeName(const QString& name) {
    // The ".." check matches anywhere in the name, so "a..b" is refused as well.
    return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1String("..")) && !name.contains(QChar(u'\0'));
}

Result<QString> ImageStore::documentsPathForImageName(const QString& name) const {
    if (!isSafeName(name)) {
        QString shown = name;
        // The NUL is written as \0 so that the message stays readable.
        shown.replace(QChar(u'\0'), QStringLiteral("\\0"));
        return Result<QString>::failure(
            QStringLiteral("Refused image name \"%1\": a name must not be empty or contain \"/\", \"..\" or a NUL")
                .arg(shown));
    }
    return QDir(m_documentsDir).filePath(name);
}

Result<> ImageStore::savePNGImageWithName(const QImage& image, const QString& name) const {
    const Result<QString> named = documentsPathForImageName(name);
    // A refused name returns its refusal as it is.
    if (!named) return named.error();
    const QString& path = named.value();
    auto fail = [&](const QString& why) {
        return Result<>::failure(QStringLiteral("Could not save image \"%1\": %2").arg(name, why));
    };
    if (image.isNull()) return fail(QStringLiteral("there is no picture"));
    if (!AppPaths::ensureDir(m_documentsDir)) return fail(QStringLiteral("cannot create %1").arg(m_documentsDir));
    // Encoded in memory first, so the file is only replaced by a complete picture.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return fail(writer.errorString());
    if (const Result<> written = AtomicFile::write(path, png); !written) return fail(written.errorText());
    return {};
}

QImage ImageStore::imageFromDocumentsDirectoryWithName(const QString& name) const {
    // A refused name yields an empty path and a null image, and the packaged images are not tried.
    const QString path = documentsPathForImageName(name).valueOr(QString());
    if (path.isEmpty()) return {};
    QImage image = readImage(path);
    // A Documents file that is missing or cannot be decoded falls through to the packaged image.
    if (!image.isNull()) return image;
    return packagedImage(name);
}

QImage ImageStore::packagedImage(const QString& name) const {
    if (m_packagedDir.isEmpty()) return {};
    // A path starting with ':' is a Qt resource path, so AppResources::ensureLoaded() runs before
    // the read.
    if (m_packagedDir.startsWith(QLatin1Char(':'))) AppResources::ensureLoaded();
    const QDir dir(m_packagedDir);
    QImage image = readImage(dir.filePath(name));
    if (image.isNull()) image = readImage(dir.filePath(name + QStringLiteral(".png")));
    return image;
}

bool ImageStore::removeImageWithName(const QString& name) const {
    const QString path = documentsPathForImageName(name).valueOr(QString());
    if (path.isEmpty()) return false;
    // The result of remove is ignored; success is judged by existence, so a name with no file
    // returns true.
    QFile::remove(path);
    return !QFileInfo::exists(path);
}
