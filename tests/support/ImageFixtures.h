#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>

// Picture files for the tests that read them: two-coloured so a turn or a crop
// shows, and camera-sized ones of one colour.
namespace ImageFixtures {

// Left half `left`, right half `right`.
inline QImage halves(int width, int height, QColor left, QColor right) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, x < width / 2 ? left : right);
    return image;
}

inline bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(95);
    writer.write(image);
    return bytes;
}

// A JPEG whose EXIF header says how to turn it (1 to 8; 6 is a quarter turn clockwise).
inline QByteArray jpegWithExifOrientation(const QImage& image, quint16 orientation) {
    const QByteArray jpeg = encoded(image, "jpeg");
    QByteArray tiff("MM\0\x2a\0\0\0\x08", 8);           // big-endian, first IFD at 8
    tiff += QByteArray("\0\x01", 2);                    // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);  // Orientation, SHORT, 1 value
    tiff += char(orientation >> 8) + QByteArray(1, char(orientation & 0xff)) + QByteArray(2, '\0');
    tiff += QByteArray(4, '\0');  // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = static_cast<int>(payload.size()) + 2;
    QByteArray app1("\xff\xe1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += payload;
    // Right after the start-of-image marker.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// A JPEG of one colour with `size` pixels: small on disk however large it is,
// as one colour compresses to almost nothing. Needs 3 bytes a pixel while written.
inline bool writeSolidJpeg(const QString& path, QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB888);
    if (image.isNull()) return false;
    image.fill(colour);
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    return writer.write(image);
}

}  // namespace ImageFixtures
