/*
 * Exercises the AMF0 writer and reader: values written with the write helpers must come back from
 * readAll in the same order and with the same types, the exact bytes of each value are pinned, and
 * truncated, unknown, deeply nested or oversized input must make readAll return false instead of
 * reading past the buffer.
 */
#include "platform/streaming/Amf0.h"

#include <gtest/gtest.h>

// A number written as 1 reads back as the double 1.0, a null reads back as an invalid QVariant,
// and a list given to writeValue reads back as a QVariantList.
TEST(Amf0, RoundTripsACommand) {
    QVariantMap object{{"app", "live"}, {"tcUrl", "rtmp://h/live"}, {"fpad", false}, {"capabilities", 15.0}};
    QByteArray bytes;
    Amf0::writeString(bytes, "connect");
    Amf0::writeNumber(bytes, 1);
    Amf0::writeObject(bytes, object);
    Amf0::writeNull(bytes);
    Amf0::writeValue(bytes, QVariantList{1.5, "x", true});
    QVariantList values;
    // readAll decodes every value in the buffer and appends each to the list, so five writes give
    // five entries.
    ASSERT_TRUE(Amf0::readAll(bytes, values));
    ASSERT_EQ(values.size(), 5);
    EXPECT_EQ(values[0].toString(), "connect");
    EXPECT_EQ(values[1].toDouble(), 1.0);
    EXPECT_EQ(values[2].toMap(), object);
    EXPECT_FALSE(values[3].isValid());
    EXPECT_EQ(values[4].toList(), (QVariantList{1.5, "x", true}));
}

// Each value is a marker byte followed by its payload; the expected hex fixes every byte, so any
// change to length fields or byte order fails here.
TEST(Amf0, WritesTheWireFormat) {
    QByteArray bytes;
    Amf0::writeString(bytes, "ab");
    Amf0::writeNumber(bytes, 1.0);
    Amf0::writeBool(bytes, true);
    EXPECT_EQ(bytes.toHex(), "020002616200" "3ff0000000000000" "0101");
    QByteArray ecma;
    Amf0::writeEcmaArray(ecma, {{"w", 2.0}});
    EXPECT_EQ(ecma.toHex(), "0800000001" "000177" "004000000000000000" "000009");
}

TEST(Amf0, ReadsEcmaArraysLongStringsAndUndefined) {
    QByteArray bytes = QByteArray::fromHex("0800000001" "000177" "004000000000000000" "000009" "06");
    // A long-string header followed by its three raw bytes; undefined, like null, reads back as an
    // invalid QVariant.
    bytes += QByteArray::fromHex("0c00000003") + "abc";
    QVariantList values;
    ASSERT_TRUE(Amf0::readAll(bytes, values));
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].toMap().value("w").toDouble(), 2.0);
    EXPECT_FALSE(values[1].isValid());
    EXPECT_EQ(values[2].toString(), "abc");
}

TEST(Amf0, RefusesEveryTruncationOfAValidMessage) {
    QByteArray bytes;
    Amf0::writeString(bytes, "_result");
    Amf0::writeObject(bytes, {{"code", "NetConnection.Connect.Success"}, {"level", "status"}});
    const qsizetype firstValue = 1 + 2 + 7;  // the string "_result"
    // The full message is skipped; n starts at 1, and the only prefix that ends on a value
    // boundary is the one that stops after "_result" (1 + 2 + 7 = 10 bytes).
    for (qsizetype n = 1; n < bytes.size(); ++n) {
        QVariantList values;
        // Only a cut between whole values reads; every other cut is refused, never read past its end.
        EXPECT_EQ(Amf0::readAll(bytes.left(n), values), n == firstValue) << n;
    }
}

TEST(Amf0, RefusesHostileInput) {
    QVariantList values;
    EXPECT_FALSE(Amf0::readAll(QByteArray::fromHex("42"), values));                    // unknown marker
    EXPECT_FALSE(Amf0::readAll(QByteArray::fromHex("0a7fffffff"), values));            // huge strict array
    EXPECT_FALSE(Amf0::readAll(QByteArray::fromHex("0c7fffffff41"), values));          // long string past the end
    EXPECT_FALSE(Amf0::readAll(QByteArray(64, char(0x0a)) + QByteArray(4, 1), values));  // nesting bomb
    QByteArray deep;
    // A hundred copies of the same four bytes, never closed, must also be refused as a whole.
    for (int i = 0; i < 100; ++i) deep += QByteArray::fromHex("0300016b");
    EXPECT_FALSE(Amf0::readAll(deep, values));
}

// A message of one-byte values decodes into far more memory than its size:
// the count of values in one read is bounded, wherever they sit.
TEST(Amf0, RefusesMoreValuesThanItsBoundInOneRead) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool readable;
    };
    const auto nulls = [](quint32 n) { return QByteArray(qsizetype(n), char(0x05)); };
    const auto strictArray = [](quint32 n) {
        QByteArray b = QByteArray::fromHex("0a");
        b.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        return b;
    };
    // The bound comes from the reader itself, so the cases follow it if it changes.
    const quint32 bound = Amf0::kMaxItems;
    // The array counts as an item, so an array of B − 1 followed by B − 1 nulls is exactly B
    // items; two arrays of B/2 make B + 2 items and are refused.
    const Case cases[] = {
        {"top-level values at the bound", nulls(bound), true},
        {"top-level values past the bound", nulls(bound + 1), false},
        {"an array filling the bound", strictArray(bound - 1) + nulls(bound - 1), true},
        {"arrays side by side past the bound",
         strictArray(bound / 2) + nulls(bound / 2) + strictArray(bound / 2) + nulls(bound / 2), false},
        {"a 4 MiB message of nulls", nulls(4 * 1024 * 1024), false},
    };
    for (const Case& c : cases) {
        QVariantList values;
        EXPECT_EQ(Amf0::readAll(c.bytes, values), c.readable) << c.name;
    }
}
