/*
 * Checks StoredText::capped, which shortens a string to at most a limit of UTF-16 units and cuts
 * only between whole characters. A surrogate pair, a letter with its combining mark, a flag or a
 * joined emoji that crosses the limit is dropped entirely. One letter carrying more marks than fit
 * is the exception: it is cut inside, so "x" with 100 marks and a limit of 10 keeps the letter and
 * 9 marks. Every case also checks that the result fits the limit and never ends in a high
 * surrogate; a null input stays null.
 */
#include "app/StoredText.h"

#include <gtest/gtest.h>

namespace {
// Builds the text unit by unit, so surrogate halves can be written as raw numbers.
QString utf16(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units) s += QChar(u);
    return s;
}
}  // namespace

TEST(StoredText, CutsAtTheLimitBetweenWholeCharacters) {
    const QString grin = utf16({0xD83D, 0xDE00});                      // one character, two units
    const QString eAcute = QStringLiteral("e") + QChar(0x0301);       // e + combining acute
    const QString flag = utf16({0xD83C, 0xDDF3, 0xD83C, 0xDDF4});      // two regional indicators
    const QString family = utf16({0xD83D, 0xDC69, 0x200D, 0xD83D, 0xDC67});  // woman ZWJ girl
    const struct {
        const char* name;
        QString text;
        qsizetype limit;
        QString expected;
    } cases[] = {
        {"shorter than the limit", "Eagles", 10, "Eagles"},
        {"exactly the limit", "Eagles", 6, "Eagles"},
        {"longer than the limit", "Eagles United", 6, "Eagles"},
        {"surrogate pair across the limit", "abc" + grin + "d", 4, "abc"},
        {"surrogate pair ending at the limit", "abc" + grin + "d", 5, "abc" + grin},
        {"combining mark after the limit", "caf" + eAcute + "s", 4, "caf"},
        {"flag across the limit", "ab" + flag, 4, "ab"},
        {"joined emoji across the limit", "a" + family, 4, "a"},
        {"one character longer than the limit", grin + grin, 1, ""},
        {"marks piled on one letter", "x" + QString(QChar(0x0301)).repeated(100), 10,
         "x" + QString(QChar(0x0301)).repeated(9)},
        {"zero limit", "abc", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString cut = StoredText::capped(c.text, c.limit);
        EXPECT_EQ(cut, c.expected);
        // Holds even for the piled marks, where 1 letter plus 9 marks fills the limit of 10
        // exactly.
        EXPECT_LE(cut.size(), c.limit);
        EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate());
    }
    // Null in gives null out, which is stricter than the empty results checked above.
    EXPECT_TRUE(StoredText::capped(QString(), 5).isNull());
}
