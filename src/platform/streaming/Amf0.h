#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// AMF0, the value encoding of RTMP commands and metadata. Numbers map to
// double, booleans to bool, strings to QString, objects and ECMA arrays to
// QVariantMap, strict arrays to QVariantList, null and undefined to an invalid
// QVariant. Reading never trusts a length: malformed input gives false, and
// so does input of more than kMaxItems values (keys' values, array items and
// nested ones all count) in one read, so a peer's message cannot decode into
// many times its size.
class Amf0 {
public:
    static constexpr quint32 kMaxItems = 4096;

    static void writeNumber(QByteArray& out, double value);
    static void writeBool(QByteArray& out, bool value);
    static void writeString(QByteArray& out, const QString& value);
    static void writeNull(QByteArray& out);
    static void writeObject(QByteArray& out, const QVariantMap& value);
    static void writeEcmaArray(QByteArray& out, const QVariantMap& value);
    // Any of the types above; other types are written as null.
    static void writeValue(QByteArray& out, const QVariant& value);

    // Reads one value at `pos` and moves `pos` past it.
    static bool readValue(const QByteArray& in, qsizetype& pos, QVariant& value);
    // Reads values up to the end of `in`, at most kMaxItems in all.
    static bool readAll(const QByteArray& in, QVariantList& values);

private:
    static bool readValue(const QByteArray& in, qsizetype& pos, QVariant& value, int depth, quint32& budget);
    static bool readProperties(const QByteArray& in, qsizetype& pos, QVariantMap& map, int depth, quint32& budget);
    static void writeProperties(QByteArray& out, const QVariantMap& value);
};
