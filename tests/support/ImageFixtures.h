#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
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

// A GIF of the picture in its own colours (at most 256), as Qt writes none. The
// codes are stored without compression: each pixel a 9-bit code, the table
// cleared before it could need wider codes.
inline QByteArray gif(const QImage& image) {
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray out("GIF89a");
    const auto word = [&out](int value) { out += char(value & 0xff); out += char(value >> 8); };
    word(indexed.width());
    word(indexed.height());
    out += char(0xf7);  // a colour table of 256 entries
    out += QByteArray(2, '\0');
    QList<QRgb> colours = indexed.colorTable();
    colours.resize(256);
    for (const QRgb c : colours) {
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
    out += char(0x2c);
    word(0);
    word(0);
    word(indexed.width());
    word(indexed.height());
    out += char(0);
    out += char(8);  // 8-bit pixels, 9-bit codes
    QByteArray codes;
    uint32_t bits = 0;
    int bitCount = 0;
    const auto code = [&](int value) {
        bits |= uint32_t(value) << bitCount;
        for (bitCount += 9; bitCount >= 8; bitCount -= 8, bits >>= 8) codes += char(bits & 0xff);
    };
    constexpr int kClear = 256, kEnd = 257, kCodesBetweenClears = 250;
    int sinceClear = kCodesBetweenClears;
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x) {
            if (sinceClear == kCodesBetweenClears) code(kClear), sinceClear = 0;
            code(indexed.pixelIndex(x, y));
            ++sinceClear;
        }
    code(kEnd);
    if (bitCount > 0) codes += char(bits & 0xff);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0);
    out += char(0x3b);
    return out;
}

// A JPEG written progressively: a coarse scan first, then refining ones.
inline QByteArray progressiveJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(true);
    writer.write(image);
    return bytes;
}

// Colours that change from pixel to pixel, so a picture's data fills its file
// and a file cut anywhere loses pixels.
inline QImage speckled(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y * 7) % 256, (x * 5 + y * 53) % 256));
    return image;
}

}  // namespace ImageFixtures
