/*
 * Tests EditAttributesController, which edits a ScoreboardSettings buffer through rows in two
 * sections. Section 0 holds team names and, for most styles, colours and a reset row; section 1
 * holds the other settings. Each test builds a buffer with bufferFor and wraps it in a controller.
 * It then checks titles, row values or the action a tap returns, or what a picked value, switch or
 * reset writes back into that same buffer. A picked value goes to the row tapped last, so tap must
 * come before colorSelected or listItemSelected.
 */
#include "editors/EditAttributesController.h"

#include "scoreboard/ScoreboardSettings.h"

#include <gtest/gtest.h>

namespace {

// Gives every field the rows show a distinct value, so a row reading the wrong field shows a wrong
// value.
ScoreboardSettings bufferFor(SBStyle style) {
    ScoreboardSettings b;
    b.setStyle(style);
    b.setAwayTeam("AWAY");
    b.setHomeTeam("HOME");
    b.setColorAwayTeam("Red");
    b.setColorHomeTeam("Blue");
    b.setOtherColor1("Black");
    b.setOtherColor2("Grey");
    b.setGameType("PER");
    b.setGameDescription("Playoffs");
    b.setScoreType("SHOTS");
    return b;
}

// Which rows each style offers, in order.
TEST(EditAttributesController, EachStyleOffersItsOwnRows) {
    // names and other are the expected titles of sections 0 and 1, compared in order.
    struct Case {
        SBStyle style;
        QStringList names;
        QStringList other;
    };
    const Case cases[] = {
        {SBStyle::Digiboard, {"Team 1 Name", "Team 2 Name"}, {"Equal Team Font Sizes", "Game Type"}},
        {SBStyle::Tennisboard,
         {"Team/Player - Top", "Team/Player - Bottom", "Bkgd/Match Color", "Text Color", "Team/Player Panel Color",
          "Score Text Color", "Reset Colors (Tennisboard defaults)"},
         {"Equal Team Font Sizes", "Use 0-15-30-40 Scoring"}},
        {SBStyle::Hockeyboard,
         {"Team 1 Name", "Team 2 Name", "Team 1 Color", "Team 2 Color", "Reset Colors (Hockeyboard defaults)"},
         {"Equal Team Font Sizes", "Game Type", "Description", "Score Type", "Show Game Clock", "Show Power Play Clock",
          "Use Team Logo Graphics"}},
        {SBStyle::Logoboard,
         {"Team 1 Name", "Team 2 Name", "Team 1 Color", "Team 2 Color", "Reset Colors (Logoboard defaults)"},
         {"Equal Team Font Sizes", "Game Type", "Description", "Score Type", "Show Game Clock", "Show Shot Clock",
          "Use Team Logo Graphics"}},
        {SBStyle::BaseboardII,
         {"Team 1 Name", "Team 2 Name", "Team 1 Color", "Team 2 Color", "Reset Colors (Baseboard II defaults)"},
         {"Equal Team Font Sizes", "Count Type", "Description"}},
        {SBStyle::Longboard,
         {"Team 1 Name", "Team 2 Name", "Team 1 Color", "Team 2 Color", "Reset Colors (Longboard defaults)"},
         {"Equal Team Font Sizes", "Game Type", "Description"}},
        {SBStyle::Volleyboard,
         {"Team 1 Name", "Team 2 Name", "Team 1 Color", "Team 2 Color", "Score Panels Color", "Background Color",
          "Reset Colors (Volleyboard defaults)"},
         {"Equal Team Font Sizes", "Game Type"}},
        {SBStyle::NineBallBoard,
         {"Team 1 Name", "Team 2 Name", "Team 1 Color", "Team 2 Color", "Reset Colors (NineBallBoard defaults)"},
         {"Equal Team Font Sizes", "Description", "Use Team Logo Graphics"}},
    };
    for (const Case& c : cases) {
        // The style is traced as its integer value because SBStyle is an enum class.
        SCOPED_TRACE(static_cast<int>(c.style));
        ScoreboardSettings buffer = bufferFor(c.style);
        const EditAttributesController editor(buffer);
        EXPECT_EQ(editor.titles(0), c.names);
        EXPECT_EQ(editor.titles(1), c.other);
    }
}

TEST(EditAttributesController, RowsShowTheBuffersValuesAndOpenTheirPickers) {
    ScoreboardSettings buffer = bufferFor(SBStyle::Hockeyboard);
    buffer.setUseHomeLogo(true);
    EditAttributesController editor(buffer);
    // Row 3 of section 0 is Team 2 Color, the home colour, so it shows Blue from bufferFor.
    EXPECT_EQ(editor.rows(0)[0].value, "AWAY");
    EXPECT_EQ(editor.rows(0)[3].value, "Blue");
    EXPECT_EQ(editor.rows(1)[6].value, "YES") << "logos are on when either team's is";

    // Each case gives what a tap on a row returns: the picker kind, the list key for name pickers
    // (empty for colours), and the item, which here is the row's current value.
    struct Case {
        int section, row;
        AttributeRowAction::Kind kind;
        const char* key;
        const char* item;
    };
    const Case cases[] = {
        {0, 0, AttributeRowAction::Kind::PickName, "TeamDataKey", "AWAY"},
        {0, 1, AttributeRowAction::Kind::PickName, "TeamDataKey", "HOME"},
        {0, 2, AttributeRowAction::Kind::PickColor, "", "Red"},
        {1, 1, AttributeRowAction::Kind::PickName, "GameTypeDataKey", "PER"},
        {1, 2, AttributeRowAction::Kind::PickName, "GameDescriptionDataKey", "Playoffs"},
        {1, 3, AttributeRowAction::Kind::PickName, "ScoreTypeDataKey", "SHOTS"},
        {1, 0, AttributeRowAction::Kind::None, "", ""},   // a switch row
        {1, 99, AttributeRowAction::Kind::None, "", ""},  // no such row
    };
    for (const Case& c : cases) {
        // section × 100 + row gives each case its own trace number; for example, section 1 row 3
        // traces as 103.
        SCOPED_TRACE(c.section * 100 + c.row);
        // A switch row and an index past the end both return Kind::None with an empty key and
        // item.
        const AttributeRowAction action = editor.tap(c.section, c.row);
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(action.listKey, QString::fromLatin1(c.key));
        EXPECT_EQ(action.item, QString::fromLatin1(c.item));
    }
}

// A value coming back lands in the buffer field of the row tapped last.
TEST(EditAttributesController, PickedValuesGoToTheTappedRowsField) {
    struct Case {
        const char* name;
        SBStyle style;
        int section, row;
        bool color;
        const char* value;
        std::function<QString(const ScoreboardSettings&)> field;
    };
    const Case cases[] = {
        {"away name", SBStyle::Flipboard, 0, 0, false, "Eagles", [](auto& b) { return b.awayTeam(); }},
        {"home name", SBStyle::Flipboard, 0, 1, false, "Hawks", [](auto& b) { return b.homeTeam(); }},
        {"away colour", SBStyle::Flipboard, 0, 2, true, "Lime", [](auto& b) { return b.colorAwayTeam(); }},
        {"home colour", SBStyle::Flipboard, 0, 3, true, "0A0B0C", [](auto& b) { return b.colorHomeTeam(); }},
        {"tennis panel colour", SBStyle::Tennisboard, 0, 4, true, "Teal", [](auto& b) { return b.otherColor1(); }},
        {"tennis score text colour", SBStyle::Tennisboard, 0, 5, true, "Red", [](auto& b) { return b.otherColor2(); }},
        {"game type", SBStyle::Hockeyboard, 1, 1, false, "QTR", [](auto& b) { return b.gameType(); }},
        {"description none", SBStyle::Hockeyboard, 1, 2, false, "<none>", [](auto& b) { return b.gameDescription(); }},
        {"score type", SBStyle::Hockeyboard, 1, 3, false, "FOULS", [](auto& b) { return b.scoreType(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreboardSettings buffer = bufferFor(c.style);
        EditAttributesController editor(buffer);
        // The tap is what selects the row the next value goes to; its returned action is not used
        // here.
        editor.tap(c.section, c.row);
        if (c.color)
            editor.colorSelected(c.value);
        else
            editor.listItemSelected(c.value);
        // The value must reach both the buffer field and the row's displayed value.
        EXPECT_EQ(c.field(buffer), QString::fromLatin1(c.value));
        EXPECT_EQ(editor.rows(c.section)[static_cast<size_t>(c.row)].value, QString::fromLatin1(c.value));
    }
    // A colour for a name row changes nothing.
    ScoreboardSettings buffer = bufferFor(SBStyle::Flipboard);
    EditAttributesController editor(buffer);
    editor.tap(0, 0);
    // The check covers both fields: the name is untouched and the away colour stays Red.
    editor.colorSelected("Lime");
    EXPECT_EQ(buffer.awayTeam(), "AWAY");
    EXPECT_EQ(buffer.colorAwayTeam(), "Red");
}

TEST(EditAttributesController, EachSwitchActsOnItsOwnSetting) {
    ScoreboardSettings buffer = bufferFor(SBStyle::Hockeyboard);
    EditAttributesController editor(buffer);
    editor.setSwitch("Show Game Clock", true);
    // On Hockeyboard the Power Play Clock switch writes showShotClock.
    editor.setSwitch("Show Power Play Clock", true);
    EXPECT_TRUE(buffer.showGameClock());
    EXPECT_TRUE(buffer.showShotClock());
    editor.setSwitch("Show Game Clock", false);
    EXPECT_FALSE(buffer.showShotClock()) << "no shot clock without a game clock";
    // Row 5 of section 1 is Show Power Play Clock, which reads NO once the game clock is switched
    // off.
    EXPECT_EQ(editor.rows(1)[5].value, "NO");
    editor.setSwitch("Use Team Logo Graphics", true);
    // One switch turns on the logos of both teams.
    EXPECT_TRUE(buffer.useAwayLogo() && buffer.useHomeLogo());
    editor.setSwitch("Equal Team Font Sizes", true);
    EXPECT_TRUE(buffer.normalizeTeamFontSizes());
    editor.setSwitch("Use 0-15-30-40 Scoring", true);  // not a row of this style
    EXPECT_FALSE(buffer.tennisScoring());
}

TEST(EditAttributesController, ResetSetsAllFourDefaultColours) {
    // LongboardII is not in the titles table; this test needs only its reset row, found as the
    // last row of section 0.
    ScoreboardSettings buffer = bufferFor(SBStyle::LongboardII);
    EditAttributesController editor(buffer);
    const auto& rows = editor.rows(0);
    ASSERT_EQ(rows.back().kind, AttributeRow::Kind::Reset);
    // A tap on the reset row applies the style's default colours at once, with no picker.
    editor.tap(0, static_cast<int>(rows.size()) - 1);
    EXPECT_EQ(buffer.colorAwayTeam(), "004CE1");
    EXPECT_EQ(buffer.colorHomeTeam(), "C40202");
    EXPECT_EQ(buffer.otherColor1(), "06407B");
    EXPECT_EQ(buffer.otherColor2(), "FFFFFF");
    // Row 2 of section 0, the away colour, shows the new default.
    EXPECT_EQ(editor.rows(0)[2].value, "004CE1");
}

TEST(EditAttributesController, LeavingHandsTheBufferBack) {
    ScoreboardSettings buffer = bufferFor(SBStyle::Flipboard);
    int done = 0;
    // The callback is counted so the test can see that leave() calls it exactly once.
    EditAttributesController editor(buffer, [&] { ++done; });
    editor.leave();
    EXPECT_EQ(done, 1);
}

}  // namespace
