/*
 * Checks the two steps that prepare outgoing remote text: cutToBytes trims a text to a UTF-8 byte
 * limit without splitting a user-visible character, and clean replaces the protocol's separators
 * and control characters.
 */
#include "RemoteCodecPrinters.h"

#include "remote/RemoteOutgoingText.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoteOutgoingText, TextsAreCutBetweenWholeCharacters) {
    struct Row {
        const char* name;
        QString text;
        int64_t maxBytes;
        QString cut;
    };
    const QString flag = QString::fromUtf8("🇸🇪");
    const Row rows[] = {
        {"short enough", "Lions", 5, "Lions"},
        {"ASCII", "Lions", 3, "Lio"},
        {"not inside a two-byte letter", QString::fromUtf8("aéb"), 2, "a"},
        {"a two-byte letter that fits", QString::fromUtf8("aéb"), 3, QString::fromUtf8("aé")},
        {"not inside a four-byte character", QString::fromUtf8("a⚽😀"), 6, QString::fromUtf8("a⚽")},
        {"not between a flag's halves", "a" + flag, 5, "a"},
        {"not between a letter and its accent", QString::fromUtf8("ae\u0301"), 3, "a"},
        {"nothing", "Lions", 0, ""},
        {"a negative size", "Lions", -3, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RemoteOutgoingText::cutToBytes(row.text, row.maxBytes), row.cut);
    }
}

TEST(RemoteOutgoingText, SeparatorsAndControlCharactersAreReplaced) {
    EXPECT_EQ(RemoteOutgoingText::clean("Home;2:1"), "Home,2.1");
    // The length 6 keeps the embedded zero in the string, and each control character becomes one
    // space.
    EXPECT_EQ(RemoteOutgoingText::clean(QString::fromLatin1("a\0b\tc\x7f", 6)), "a b c ");
    EXPECT_EQ(RemoteOutgoingText::clean(QString::fromUtf8("Malmö ⚽")), QString::fromUtf8("Malmö ⚽"));
}

}  // namespace
