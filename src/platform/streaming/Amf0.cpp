/*
 * Encodes Qt values into big-endian AMF0 bytes and decodes them back. The write functions recurse
 * through writeValue for maps and lists. The read functions recurse through readValue and
 * readProperties, passing down a nesting depth and one shared item budget. A failed read returns
 * false with pos left partway into the input.
 */
#include "platform/streaming/Amf0.h"

#include <QtEndian>
#include <cstring>

namespace {

// AMF0 marker bytes. Date and reference values are decoded, but the writer never emits them.
enum Marker : uint8_t {
    kNumber = 0x00,
    kBoolean = 0x01,
    kString = 0x02,
    kObject = 0x03,
    kNull = 0x05,
    kUndefined = 0x06,
    kReference = 0x07,
    kEcmaArray = 0x08,
    kObjectEnd = 0x09,
    kStrictArray = 0x0A,
    kDate = 0x0B,
    kLongString = 0x0C,
};

// readValue rejects depth above 16; the top value is depth 0, so at most 17 nested levels decode.
constexpr int kMaxDepth = 16;

void writeU16(QByteArray& out, quint16 v) {
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

void writeU32(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

// A property name: 16-bit length, no marker.
void writeKey(QByteArray& out, const QByteArray& utf8) {
    // Keys over 65535 bytes are cut at the byte level to fit the 16-bit length.
    const QByteArray s = utf8.left(0xFFFF);
    writeU16(out, quint16(s.size()));
    out.append(s);
}

// Fails without moving pos when fewer than two bytes remain.
bool readU16(const QByteArray& in, qsizetype& pos, quint16& v) {
    if (in.size() - pos < 2) return false;
    v = qFromBigEndian<quint16>(in.constData() + pos);
    pos += 2;
    return true;
}

bool readU32(const QByteArray& in, qsizetype& pos, quint32& v) {
    if (in.size() - pos < 4) return false;
    v = qFromBigEndian<quint32>(in.constData() + pos);
    pos += 4;
    return true;
}

bool readUtf8(const QByteArray& in, qsizetype& pos, qsizetype length, QString& s) {
    if (length < 0 || in.size() - pos < length) return false;
    s = QString::fromUtf8(in.constData() + pos, length);
    pos += length;
    return true;
}

}  // namespace

void Amf0::writeNumber(QByteArray& out, double value) {
    out.append(char(kNumber));
    quint64 bits;
    // The double's IEEE bits are copied out with memcpy and written big-endian, 8 bytes after the
    // marker.
    std::memcpy(&bits, &value, sizeof bits);
    char b[8];
    qToBigEndian(bits, b);
    out.append(b, 8);
}

void Amf0::writeBool(QByteArray& out, bool value) {
    out.append(char(kBoolean));
    out.append(char(value ? 1 : 0));
}

void Amf0::writeString(QByteArray& out, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // For example, 70000 bytes of UTF-8 get marker 0x0C and a 4-byte length; 65535 bytes still fit
    // a short string.
    if (utf8.size() > 0xFFFF) {
        out.append(char(kLongString));
        writeU32(out, quint32(utf8.size()));
    } else {
        out.append(char(kString));
        writeU16(out, quint16(utf8.size()));
    }
    out.append(utf8);
}

void Amf0::writeNull(QByteArray& out) { out.append(char(kNull)); }

void Amf0::writeProperties(QByteArray& out, const QVariantMap& value) {
    for (auto it = value.cbegin(); it != value.cend(); ++it) {
        writeKey(out, it.key().toUtf8());
        writeValue(out, it.value());
    }
    // An empty key followed by the end marker closes the property list.
    writeU16(out, 0);
    out.append(char(kObjectEnd));
}

void Amf0::writeObject(QByteArray& out, const QVariantMap& value) {
    out.append(char(kObject));
    writeProperties(out, value);
}

void Amf0::writeEcmaArray(QByteArray& out, const QVariantMap& value) {
    out.append(char(kEcmaArray));
    // The count is informative only; readers here skip it and stop at the end marker.
    writeU32(out, quint32(value.size()));
    writeProperties(out, value);
}

void Amf0::writeValue(QByteArray& out, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: writeBool(out, value.toBool()); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    // Every numeric type is sent as an AMF0 number, which is a double.
    case QMetaType::Float: writeNumber(out, value.toDouble()); break;
    case QMetaType::QString:
    case QMetaType::QByteArray: writeString(out, value.toString()); break;
    case QMetaType::QVariantMap: writeObject(out, value.toMap()); break;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        out.append(char(kStrictArray));
        writeU32(out, quint32(list.size()));
        for (const QVariant& v : list) writeValue(out, v);
        break;
    }
    default: writeNull(out); break;
    }
}

bool Amf0::readProperties(const QByteArray& in, qsizetype& pos, QVariantMap& map, int depth, quint32& budget) {
    while (true) {
        quint16 keyLength = 0;
        if (!readU16(in, pos, keyLength)) return false;
        // An empty key ends the object only when the end marker follows. Otherwise it is read as a
        // property with an empty name.
        if (keyLength == 0) {
            if (pos >= in.size()) return false;
            if (uint8_t(in[pos]) == kObjectEnd) {
                ++pos;
                return true;
            }
        }
        QString key;
        if (!readUtf8(in, pos, keyLength, key)) return false;
        QVariant v;
        if (!readValue(in, pos, v, depth + 1, budget)) return false;
        map.insert(key, v);
    }
}

bool Amf0::readValue(const QByteArray& in, qsizetype& pos, QVariant& value) {
    // Each public readValue call gets a fresh budget of kMaxItems values.
    quint32 budget = kMaxItems;
    return readValue(in, pos, value, 0, budget);
}

bool Amf0::readValue(const QByteArray& in, qsizetype& pos, QVariant& value, int depth, quint32& budget) {
    if (depth > kMaxDepth || pos < 0 || pos >= in.size() || budget == 0) return false;
    --budget;  // every value counts, however small: a null costs the reader far more than its one byte
    const uint8_t marker = uint8_t(in[pos++]);
    switch (marker) {
    case kNumber: {
        if (in.size() - pos < 8) return false;
        const quint64 bits = qFromBigEndian<quint64>(in.constData() + pos);
        pos += 8;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        value = d;
        return true;
    }
    case kBoolean:
        if (pos >= in.size()) return false;
        // Any nonzero byte reads as true.
        value = in[pos++] != 0;
        return true;
    case kString: {
        quint16 n = 0;
        QString s;
        if (!readU16(in, pos, n) || !readUtf8(in, pos, n, s)) return false;
        value = s;
        return true;
    }
    case kLongString: {
        quint32 n = 0;
        QString s;
        // The 32-bit length goes through readUtf8, which rejects it when fewer bytes remain.
        if (!readU32(in, pos, n) || !readUtf8(in, pos, qsizetype(n), s)) return false;
        value = s;
        return true;
    }
    case kNull:
    case kUndefined: value = QVariant(); return true;
    case kObject: {
        QVariantMap map;
        if (!readProperties(in, pos, map, depth, budget)) return false;
        value = map;
        return true;
    }
    case kEcmaArray: {
        quint32 ignoredCount = 0;
        QVariantMap map;
        // The declared count is read and dropped; the end marker decides where the map stops.
        if (!readU32(in, pos, ignoredCount) || !readProperties(in, pos, map, depth, budget)) return false;
        value = map;
        return true;
    }
    case kStrictArray: {
        quint32 n = 0;
        // Each item costs at least one unit of budget, so a count larger than what remains is
        // rejected before looping. For example, a count of 10000 fails at once against 4096.
        if (!readU32(in, pos, n) || n > budget) return false;
        QVariantList list;
        for (quint32 i = 0; i < n; ++i) {
            QVariant v;
            if (!readValue(in, pos, v, depth + 1, budget)) return false;
            list.append(v);
        }
        value = list;
        return true;
    }
    case kDate: {
        // The 8-byte milliseconds become the value; the 2-byte time zone is skipped.
        if (in.size() - pos < 10) return false;
        const quint64 bits = qFromBigEndian<quint64>(in.constData() + pos);
        pos += 10;  // double milliseconds + 16-bit time zone
        double d;
        std::memcpy(&d, &bits, sizeof d);
        value = d;
        return true;
    }
    case kReference: {
        quint16 ignored = 0;
        // The reference index is consumed but not resolved; the value is null.
        if (!readU16(in, pos, ignored)) return false;
        value = QVariant();
        return true;
    }
    default: return false;
    }
}

bool Amf0::readAll(const QByteArray& in, QVariantList& values) {
    qsizetype pos = 0;
    // One budget covers all top-level values together. Empty input returns true with nothing
    // appended. On failure, the values read so far stay in the list.
    quint32 budget = kMaxItems;
    while (pos < in.size()) {
        QVariant v;
        if (!readValue(in, pos, v, 0, budget)) return false;
        values.append(v);
    }
    return true;
}
