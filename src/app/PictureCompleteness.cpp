#include "app/PictureCompleteness.h"

#include <QIODevice>
#include <QImageReader>
#include <cstdint>

namespace {

// Bytes of a picture read with bounds checks: past the end reads as "missing".
class Bytes {
public:
    explicit Bytes(const QByteArray& bytes) : m_bytes(bytes) {}
    int64_t size() const { return m_bytes.size(); }
    bool has(int64_t pos, int64_t count = 1) const { return pos >= 0 && count >= 0 && pos + count <= size(); }
    uint8_t at(int64_t pos) const { return static_cast<uint8_t>(m_bytes[static_cast<qsizetype>(pos)]); }
    uint32_t bigEndian16(int64_t pos) const { return uint32_t(at(pos)) << 8 | at(pos + 1); }
    uint32_t bigEndian32(int64_t pos) const { return bigEndian16(pos) << 16 | bigEndian16(pos + 2); }
    uint32_t littleEndian16(int64_t pos) const { return uint32_t(at(pos + 1)) << 8 | at(pos); }
    uint32_t littleEndian32(int64_t pos) const { return littleEndian16(pos + 2) << 16 | littleEndian16(pos); }
    bool startsWith(const char* magic) const { return m_bytes.startsWith(magic); }

private:
    const QByteArray& m_bytes;
};

namespace jpeg {
constexpr uint8_t kStartOfScan = 0xda;
constexpr uint8_t kEndOfImage = 0xd9;
constexpr uint8_t kTemporary = 0x01;
bool isRestart(uint8_t marker) { return marker >= 0xd0 && marker <= 0xd7; }

// The position of the marker that ends the entropy-coded data starting at
// pos (a stuffed 0xff00 and the restart markers belong to the data), or -1.
int64_t endOfScan(const Bytes& b, int64_t pos) {
    for (; b.has(pos + 1); ++pos) {
        if (b.at(pos) != 0xff) continue;
        const uint8_t next = b.at(pos + 1);
        if (next == 0x00 || isRestart(next)) ++pos;
        else if (next != 0xff) return pos;
    }
    return -1;
}

// Segment after segment, and past each scan's data, to the end-of-image marker.
bool isComplete(const Bytes& b) {
    int64_t pos = 2;
    while (true) {
        // Bytes between segments are skipped, as libjpeg skips them.
        while (b.has(pos) && b.at(pos) != 0xff) ++pos;
        while (b.has(pos + 1) && b.at(pos + 1) == 0xff) ++pos;  // fill bytes
        if (!b.has(pos, 2)) return false;
        const uint8_t marker = b.at(pos + 1);
        pos += 2;
        if (marker == kEndOfImage) return true;
        if (marker == kTemporary || isRestart(marker)) continue;
        if (!b.has(pos, 2)) return false;
        const uint32_t length = b.bigEndian16(pos);
        if (length < 2 || !b.has(pos, length)) return false;
        pos += length;
        if (marker == kStartOfScan) {
            pos = endOfScan(b, pos);
            if (pos < 0) return false;
        }
    }
}
}  // namespace jpeg

namespace gif {
constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kImage = 0x2c;
constexpr uint8_t kTrailer = 0x3b;
constexpr uint8_t kHasColourTable = 0x80;

int64_t colourTableBytes(uint8_t flags) { return (flags & kHasColourTable) ? 3 * (int64_t(2) << (flags & 7)) : 0; }

// Past the data sub-blocks at pos and their terminator, or -1 when they are cut.
int64_t skipSubBlocks(const Bytes& b, int64_t pos) {
    while (b.has(pos)) {
        const uint8_t length = b.at(pos);
        pos += 1 + length;
        if (length == 0) return pos;
    }
    return -1;
}

// Block after block; a file may end without its trailer once a picture is whole.
bool isComplete(const Bytes& b) {
    if (!b.has(0, 13)) return false;
    int64_t pos = 13 + colourTableBytes(b.at(10));
    int pictures = 0;
    while (true) {
        if (!b.has(pos)) return pictures > 0;
        const uint8_t block = b.at(pos);
        if (block == kTrailer) return pictures > 0;
        if (block == kExtension) {
            pos = skipSubBlocks(b, pos + 2);
        } else if (block == kImage) {
            if (!b.has(pos, 11)) return false;
            pos = skipSubBlocks(b, pos + 10 + colourTableBytes(b.at(pos + 9)) + 1);
            ++pictures;
        } else {
            return false;
        }
        if (pos < 0 || pos > b.size()) return false;
    }
}
}  // namespace gif

namespace bmp {
constexpr uint32_t kCoreHeader = 12;
// Compressions whose rows are stored whole: BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS.
bool rowsStoredWhole(uint32_t compression) { return compression == 0 || compression == 3 || compression == 6; }

// The pixel rows (or the compressed data's stated size) end where the headers say.
bool isComplete(const Bytes& b) {
    if (!b.has(0, 18)) return false;
    const int64_t pixels = b.littleEndian32(10);
    const uint32_t header = b.littleEndian32(14);
    int64_t width, height, bitsPerPixel, compression = 0, dataSize = 0;
    if (header == kCoreHeader) {
        if (!b.has(14, 12)) return false;
        width = b.littleEndian16(18);
        height = b.littleEndian16(20);
        bitsPerPixel = b.littleEndian16(24);
    } else {
        if (!b.has(14, 24)) return false;
        width = static_cast<int32_t>(b.littleEndian32(18));
        height = static_cast<int32_t>(b.littleEndian32(22));
        bitsPerPixel = b.littleEndian16(28);
        compression = b.littleEndian32(30);
        dataSize = b.littleEndian32(34);
    }
    if (width < 0) return false;
    if (!rowsStoredWhole(static_cast<uint32_t>(compression))) return b.has(pixels, dataSize);
    const int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return b.has(pixels, rowBytes * (height < 0 ? -height : height));
}
}  // namespace bmp

namespace png {
constexpr uint32_t kEnd = 0x49454e44;  // "IEND"

// Chunk after chunk (length, type, data, CRC) to the end chunk.
bool isComplete(const Bytes& b) {
    int64_t pos = 8;
    while (b.has(pos, 12)) {
        const int64_t length = b.bigEndian32(pos);
        if (b.bigEndian32(pos + 4) == kEnd) return true;
        pos += 12 + length;
    }
    return false;
}
}  // namespace png

}  // namespace

bool PictureCompleteness::isComplete(const QByteArray& bytes) {
    const Bytes b(bytes);
    if (bytes.startsWith("\xff\xd8")) return jpeg::isComplete(b);
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) return gif::isComplete(b);
    if (b.startsWith("BM")) return bmp::isComplete(b);
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return png::isComplete(b);
    return true;
}

bool PictureCompleteness::isComplete(QImageReader& reader) {
    QIODevice* device = reader.device();
    if (!device || device->isSequential()) return true;
    const bool wasOpen = device->isOpen();
    if (!wasOpen && !device->open(QIODevice::ReadOnly)) return true;  // the decoder says why
    const qint64 position = device->pos();
    device->seek(0);
    const QByteArray bytes = device->readAll();
    if (wasOpen)
        device->seek(position);
    else
        device->close();
    return isComplete(bytes);
}
