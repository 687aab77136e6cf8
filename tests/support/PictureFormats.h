#pragma once
#include "support/HelperProcess.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Picture files of every kind a user may choose: PNGs of each bit depth and
// colour type (1, 2, 4 and 8-bit palettes with and without a transparent
// entry, greyscale with and without alpha, 16 bits a channel) written byte by
// byte here, so each file is exactly the kind it is named for, and a CMYK JPEG
// made by ImageMagick. Each is 200 x 200: a plain centre of the colour it
// shows, inside an edge 20 pixels wide that is another colour or transparent
// (the JPEG is of one colour).
namespace PictureFormats {

constexpr int kSide = 200;
constexpr int kEdge = 20;

// What a file holds and how it must look.
struct Picture {
    const char* name;
    QString path;
    QColor centre;         // the colour the centre shows
    bool transparentEdge;  // the edge is see-through
};

// The centre within `tolerance` of the colour on each channel.
inline bool near(const QColor& got, const QColor& expected, int tolerance = 16) {
    return std::abs(got.red() - expected.red()) <= tolerance && std::abs(got.green() - expected.green()) <= tolerance &&
           std::abs(got.blue() - expected.blue()) <= tolerance;
}

// Pixels in the middle half of `area` (clipped to the image) that are not near
// the colour: the edges of a scaled picture are blended with what is around it.
inline int wrongPixels(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 16) {
    const QRect inner =
        area.adjusted(area.width() / 4, area.height() / 4, -area.width() / 4, -area.height() / 4) & image.rect();
    int wrong = inner.isEmpty() ? 1 : 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            wrong += near(image.pixelColor(x, y), colour, tolerance) ? 0 : 1;
    return wrong;
}

namespace detail {

// PNG colour types.
enum : int { kGreyType = 0, kRgbType = 2, kPaletteType = 3, kGreyAlphaType = 4, kRgbaType = 6 };

inline quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bigEndian(quint32 value, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) out += char((value >> (8 * i)) & 0xff);
    return out;
}

inline QByteArray chunk(const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian(quint32(data.size()), 4) + typed + bigEndian(crc32(typed), 4);
}

// A PNG whose centre pixels have the samples `centre` and edge pixels `edge`
// (one sample per channel, at the bit depth).
struct Layout {
    int bitDepth;
    int colourType;
    std::vector<quint16> centre;
    std::vector<quint16> edge;
    QByteArray palette;       // PLTE: RGB triples
    QByteArray transparency;  // tRNS, when not empty
};

inline QByteArray png(const Layout& layout) {
    const int channels = int(layout.centre.size());
    QByteArray raw;
    for (int y = 0; y < kSide; ++y) {
        raw += char(0);  // no filter
        quint32 bits = 0;
        int held = 0;
        for (int x = 0; x < kSide; ++x) {
            const bool inEdge = x < kEdge || y < kEdge || x >= kSide - kEdge || y >= kSide - kEdge;
            for (int c = 0; c < channels; ++c) {
                const quint16 sample = (inEdge ? layout.edge : layout.centre)[size_t(c)];
                if (layout.bitDepth == 16) {
                    raw += bigEndian(sample, 2);
                } else if (layout.bitDepth == 8) {
                    raw += char(sample);
                } else {
                    bits = (bits << layout.bitDepth) | sample;
                    held += layout.bitDepth;
                    if (held == 8) {
                        raw += char(bits);
                        bits = 0;
                        held = 0;
                    }
                }
            }
        }
        if (held > 0) raw += char(bits << (8 - held));  // the row's last byte, padded
    }
    QByteArray header = bigEndian(kSide, 4) + bigEndian(kSide, 4);
    header += char(layout.bitDepth);
    header += char(layout.colourType);
    header += QByteArray(3, '\0');  // deflate, adaptive filtering, not interlaced
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    out += chunk("IHDR", header);
    if (!layout.palette.isEmpty()) out += chunk("PLTE", layout.palette);
    if (!layout.transparency.isEmpty()) out += chunk("tRNS", layout.transparency);
    out += chunk("IDAT", qCompress(raw).mid(4));  // qCompress puts the length before the zlib stream
    out += chunk("IEND", {});
    return out;
}

inline QByteArray rgb(const QColor& c) {
    const char triple[] = {char(c.red()), char(c.green()), char(c.blue())};
    return QByteArray(triple, 3);
}

// A palette of `count` colours: greys, with the centre's colour at `at` and the edge's at `edgeAt`.
inline QByteArray palette(int count, int at, const QColor& centre, int edgeAt, const QColor& edge) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += rgb(i == at ? centre : i == edgeAt ? edge : QColor(i * 255 / count, i * 255 / count, i * 255 / count));
    return out;
}

// tRNS for a palette: every entry opaque but `clear`.
inline QByteArray clearEntry(int count, int clear) {
    QByteArray out(count, char(0xff));
    out[clear] = 0;
    return out;
}

inline bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace detail

inline const QColor kGreen(0, 160, 0);
inline const QColor kRed(200, 30, 30);
inline const QColor kGrey(120, 120, 120);

// Every kind, written into `dir`; an empty list when a file could not be made.
inline std::vector<Picture> writeAll(const QString& dir) {
    using namespace detail;
    const auto wide = [](int value) { return quint16(value * 257); };
    struct Kind {
        const char* name;
        Layout layout;
        QColor centre;
        bool transparentEdge;
    };
    const Kind kinds[] = {
        // A picture of one colour saved as small as it goes: a 1-bit palette of one entry.
        {"1-bit palette of one colour", {1, kPaletteType, {0}, {0}, rgb(kGreen), {}}, kGreen, false},
        {"1-bit palette", {1, kPaletteType, {0}, {1}, rgb(kGreen) + rgb(kRed), {}}, kGreen, false},
        {"1-bit palette, transparent edge",
         {1, kPaletteType, {0}, {1}, rgb(kGreen) + rgb(kRed), clearEntry(2, 1)}, kGreen, true},
        {"2-bit palette", {2, kPaletteType, {2}, {1}, palette(4, 2, kGreen, 1, kRed), {}}, kGreen, false},
        {"2-bit palette, transparent edge",
         {2, kPaletteType, {2}, {1}, palette(4, 2, kGreen, 1, kRed), clearEntry(4, 1)}, kGreen, true},
        {"4-bit palette", {4, kPaletteType, {9}, {3}, palette(16, 9, kGreen, 3, kRed), {}}, kGreen, false},
        {"4-bit palette, transparent edge",
         {4, kPaletteType, {9}, {3}, palette(16, 9, kGreen, 3, kRed), clearEntry(16, 3)}, kGreen, true},
        {"8-bit palette", {8, kPaletteType, {150}, {7}, palette(200, 150, kGreen, 7, kRed), {}}, kGreen, false},
        {"8-bit palette, transparent edge",
         {8, kPaletteType, {150}, {7}, palette(200, 150, kGreen, 7, kRed), clearEntry(200, 7)}, kGreen, true},
        {"1-bit grey", {1, kGreyType, {1}, {0}, {}, {}}, Qt::white, false},
        {"8-bit grey", {8, kGreyType, {120}, {30}, {}, {}}, kGrey, false},
        {"8-bit grey, transparent edge", {8, kGreyType, {120}, {30}, {}, bigEndian(30, 2)}, kGrey, true},
        {"8-bit grey with alpha", {8, kGreyAlphaType, {120, 255}, {30, 0}, {}, {}}, kGrey, true},
        {"16-bit grey", {16, kGreyType, {wide(120)}, {wide(30)}, {}, {}}, kGrey, false},
        {"16-bit grey with alpha", {16, kGreyAlphaType, {wide(120), 65535}, {wide(30), 0}, {}, {}}, kGrey, true},
        {"8-bit RGB", {8, kRgbType, {0, 160, 0}, {200, 30, 30}, {}, {}}, kGreen, false},
        {"8-bit RGB with alpha", {8, kRgbaType, {0, 160, 0, 255}, {200, 30, 30, 0}, {}, {}}, kGreen, true},
        {"16-bit RGB", {16, kRgbType, {0, wide(160), 0}, {wide(200), wide(30), wide(30)}, {}, {}}, kGreen, false},
        {"16-bit RGB with alpha",
         {16, kRgbaType, {0, wide(160), 0, 65535}, {wide(200), wide(30), wide(30), 0}, {}, {}}, kGreen, true},
    };
    std::vector<Picture> out;
    for (const Kind& k : kinds) {
        const QString path = QDir(dir).filePath(QString::fromLatin1(k.name).replace(' ', '_') + ".png");
        if (!write(path, png(k.layout))) return {};
        out.push_back({k.name, path, k.centre, k.transparentEdge});
    }
    // Qt writes no CMYK JPEG; ImageMagick does (with Adobe's inverted samples, as print software does).
    const QString cmyk = QDir(dir).filePath("cmyk.jpg");
    QProcess convert;
    helper_process::endsWithThisProcess(convert);
    convert.setProcessChannelMode(QProcess::ForwardedChannels);
    convert.start("convert", {"-size", QStringLiteral("%1x%1").arg(kSide), "xc:" + kGreen.name(), "-colorspace", "CMYK",
                              "-quality", "95", cmyk});
    const bool made = convert.waitForFinished(-1) && convert.exitStatus() == QProcess::NormalExit && convert.exitCode() == 0;
    if (!made || !QFile::exists(cmyk)) return {};
    out.push_back({"CMYK JPEG", cmyk, kGreen, false});
    return out;
}

}  // namespace PictureFormats
