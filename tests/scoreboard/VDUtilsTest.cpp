/*
 * Checks the VDUtils style helpers against fixed expectations: each yes/no predicate over styles
 * -1 to 16 and a few far-off values, the round trip between style names and style values, team
 * logo names and crop sizes, and the four default colour strings per style. Styles are built from
 * plain ints through st, so values outside the enum's named members are exercised as well.
 */
#include "scoreboard/VDUtils.h"

#include <gtest/gtest.h>

namespace {
// A bare cast with no range check, so the tests can pass -1, 16, 101 or INT32_MIN as a style.
SBStyle st(int n) { return static_cast<SBStyle>(n); }

// One column per style number from -1 to 16; the bars only group the
// columns: -1 | 0 to 9 | 10 to 15 | 16. 'Y' marks YES.
struct PredicateRow {
    // Only printed in failure messages, to say which row failed.
    const char* name;
    bool (*predicate)(SBStyle);
    // Eighteen 'Y' or '.' marks once the bars are dropped; the mark at stripped index i is for
    // style i - 1.
    const char* expected;
};

// For example, hasShotClock ".|..........|..YY..|." strips to Y at indexes 13 and 14, so only
// styles 12 and 13 are expected to have a shot clock.
const PredicateRow kPredicates[] = {
    {"hasDescription", &VDUtils::hasDescription, ".|.Y...Y..Y.|YYYYY.|."},
    {"hasColors", &VDUtils::hasColors, "Y|YY..YYYYYY|YYYYYY|Y"},
    {"hasSetScores", &VDUtils::hasSetScores, ".|......YYYY|YYYY..|."},
    {"hasOtherScores", &VDUtils::hasOtherScores, ".|..........|YYYY..|."},
    {"hasMatchScores", &VDUtils::hasMatchScores, ".|.........Y|......|."},
    {"hasOtherColors", &VDUtils::hasOtherColors, ".|.......Y.Y|......|."},
    {"hasGameType", &VDUtils::hasGameType, "Y|YYYYYYYYY.|YYYY.Y|Y"},
    {"hasTennisScoring", &VDUtils::hasTennisScoring, ".|.........Y|......|."},
    {"hasGameClock", &VDUtils::hasGameClock, ".|.....Y....|Y.YY..|."},
    {"hasShotClock", &VDUtils::hasShotClock, ".|..........|..YY..|."},
    {"hasScoreType", &VDUtils::hasScoreType, ".|..........|Y.YY..|."},
    {"hasTeamLogos", &VDUtils::hasTeamLogos, ".|........Y.|Y.YYY.|."},
    {"hasNineBallControls", &VDUtils::hasNineBallControls, ".|..........|....Y.|."},
    {"hasHockeyControls", &VDUtils::hasHockeyControls, ".|..........|...Y..|."},
    {"homePanelIsOnLeft", &VDUtils::homePanelIsOnLeft, ".|Y.YY..Y...|......|."},
};
}  // namespace

TEST(VDUtils, PredicatesOverStylesMinusOneToSixteen) {
    for (const auto& row : kPredicates) {
        std::string expected;
        for (const char* c = row.expected; *c; ++c)
            if (*c != '|') expected += *c;
        // Catches a mistyped row: a missing or extra column would shift every later mark onto the
        // wrong style.
        ASSERT_EQ(expected.size(), 18u) << row.name;
        std::string actual;
        // Built in the same order as the stripped string, starting from -1, so the two strings
        // compare column by column.
        for (int style = -1; style <= 16; ++style) actual += row.predicate(st(style)) ? 'Y' : '.';
        EXPECT_EQ(actual, expected) << row.name;
    }
    // Far outside the table only the two excluding predicates say YES.
    for (int style : {101, -1000, INT32_MAX, INT32_MIN}) {
        for (const auto& row : kPredicates) {
            // hasColors and hasGameType are the only rows marked Y at both edges, -1 and 16, so
            // they are expected YES far outside the table and every other predicate NO.
            const bool excluding = row.predicate == &VDUtils::hasColors || row.predicate == &VDUtils::hasGameType;
            EXPECT_EQ(row.predicate(st(style)), excluding) << row.name << " " << style;
        }
    }
}

TEST(VDUtils, NamesAndStyleLookup) {
    // Styles 0 to 14 each need a name that maps back to the same style.
    for (int style = 0; style < 15; ++style) EXPECT_EQ(VDUtils::stringToStyle(VDUtils::styleName(st(style))), st(style));
    struct Case { QString name; int style; };
    // Matching is exact: a lowercase name, a trailing space, an empty string and a null QString
    // all fall back to style 0. "SBStyleCount" also gives 0, even though styleName(15) returns it.
    const Case cases[] = {
        {"Longboard (Clock)", 10}, {"Flipboard II", 6}, {"NineBallBoard", 14}, {"SBStyleCount", 0},
        {"longboard", 0},          {"", 0},             {QString(), 0},        {"Logoboard ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VDUtils::stringToStyle(c.name), st(c.style)) << c.name.toStdString();

    EXPECT_EQ(VDUtils::styleName(st(15)), "SBStyleCount");
    EXPECT_EQ(VDUtils::styleName(st(16)), "");
    EXPECT_EQ(VDUtils::styleName(st(-1)), "");

    // This is a second naming scheme, separate from styleName. Here 101 has its own name, and 15
    // and -1 fall back to "SimpleBoard".
    EXPECT_EQ(VDUtils::sbStringFromStyle(st(8)), "Longboard II");
    EXPECT_EQ(VDUtils::sbStringFromStyle(st(101)), "Clockboard");
    EXPECT_EQ(VDUtils::sbStringFromStyle(st(15)), "SimpleBoard");
    EXPECT_EQ(VDUtils::sbStringFromStyle(st(-1)), "SimpleBoard");
}

TEST(VDUtils, TeamLogoNamesAndSizes) {
    struct Case { int style; const char* away; const char* home; QSize size; };
    // Styles 12 and 13 share one logo pair and size. Styles 9, 0, -1 and 15 expect empty names and
    // a zero size.
    const Case cases[] = {
        {8, "LBIITeamLogoAway", "LBIITeamLogoHome", {105, 72}},
        {10, "LBCTeamLogoAway", "LBCTeamLogoHome", {105, 72}},
        {12, "LBTeamLogoAway", "LBTeamLogoHome", {150, 150}},
        {13, "LBTeamLogoAway", "LBTeamLogoHome", {150, 150}},
        {14, "NBTeamLogoAway", "NBTeamLogoHome", {120, 72}},
        {9, "", "", {0, 0}},
        {0, "", "", {0, 0}},
        {-1, "", "", {0, 0}},
        {15, "", "", {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(VDUtils::teamLogo(st(c.style), false), c.away);
        EXPECT_EQ(VDUtils::teamLogo(st(c.style), true), c.home);
        EXPECT_EQ(VDUtils::sizeForTeamLogos(st(c.style)), c.size);
        // Exactly the styles with logos have files and a crop size.
        EXPECT_EQ(VDUtils::hasTeamLogos(st(c.style)), !VDUtils::teamLogo(st(c.style), true).isEmpty());
    }
}

TEST(VDUtils, DefaultColoursAreFourPerStyle) {
    // The list expected for styles that have no colours of their own.
    const QStringList fallback{"Royal Blue", "Red", "06407B", "FFFFFF"};
    // Every style in range, even one without its own list, gives exactly four entries.
    for (int style = -1; style <= 16; ++style) EXPECT_EQ(VDUtils::defaultColorStringsForStyle(st(style)).size(), 4);
    for (int style : {0, 2, 3, 6, 15, -1, 101}) EXPECT_EQ(VDUtils::defaultColorStringsForStyle(st(style)), fallback);
    EXPECT_EQ(VDUtils::defaultColorStringsForStyle(st(4)), (QStringList{"Red", "Blue", "06407B", "FFFFFF"}));
    EXPECT_EQ(VDUtils::defaultColorStringsForStyle(st(9)), (QStringList{"00703C", "54008A", "FFFFFF", "000000"}));
    EXPECT_EQ(VDUtils::defaultColorStringsForStyle(st(11)), (QStringList{"#2064A6", "#9C0000", "06407B", "FFFFFF"}));
    EXPECT_EQ(VDUtils::defaultColorStringsForStyle(st(14)), (QStringList{"003AAC", "003AAC", "06407B", "FFFFFF"}));
    // These compare two styles with each other rather than with literals, so only the sharing is
    // asserted: 8 uses 1's colours and 12 uses 10's.
    EXPECT_EQ(VDUtils::defaultColorStringsForStyle(st(8)), VDUtils::defaultColorStringsForStyle(st(1)));
    EXPECT_EQ(VDUtils::defaultColorStringsForStyle(st(12)), VDUtils::defaultColorStringsForStyle(st(10)));
}
