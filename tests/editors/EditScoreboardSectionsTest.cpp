/*
 * Checks which editor sections each board style shows and how the settings switches hide them.
 * shownSections turns a settings buffer into one character per section: its index digit if shown,
 * '-' if not. everythingOn turns on every switch first, so each test can turn off one switch and
 * see only its effect. The later tests cover header, footer and row sizes, and the sub-editor each
 * row opens.
 */
#include "editors/EditScoreboardSections.h"
#include "scoreboard/BoardStyleTable.h"
#include "scoreboard/ScoreboardSettings.h"

#include <gtest/gtest.h>
#include <QString>

namespace {
using enum BoardEditorSection;

QString shownSections(const ScoreboardSettings& buffer) {
    QString shown;
    for (int s = 0; s < kBoardEditorSectionCount; ++s)
        shown += BoardEditorSections::isShown(static_cast<BoardEditorSection>(s), buffer) ? QChar('0' + s) : QChar('-');
    return shown;
}

// Every switch that can hide a section is on, and there is a score type.
ScoreboardSettings everythingOn(SBStyle style) {
    // Logos, both clocks and a score type are turned on, so that only the style decides the first
    // test's result.
    ScoreboardSettings b;
    b.setStyle(style);
    b.setScoreType("FOULS");
    b.setShowGameClock(true);
    b.setShowShotClock(true);
    b.setUseAwayLogo(true);
    b.setUseHomeLogo(true);
    return b;
}
}  // namespace

// Which sections each style shows with every switch on: digit = shown, '-' = empty.
TEST(EditScoreboardSections, EachStyleShowsItsSections) {
    const std::pair<SBStyle, const char*> expected[] = {
        {SBStyle::Flipboard, "0-2----"},   {SBStyle::Longboard, "0-2----"},      {SBStyle::Digiboard, "0-2----"},
        {SBStyle::Baseboard, "0-2----"},   {SBStyle::Futboard, "0-2----"},       {SBStyle::Soccerboard, "0-2--5-"},
        {SBStyle::FlipboardII, "0-23---"}, {SBStyle::Volleyboard, "0-23---"},    {SBStyle::LongboardII, "0123---"},
        {SBStyle::Tennisboard, "0-234--"}, {SBStyle::ClockLongboard, "0123-5-"}, {SBStyle::BaseboardII, "0-23---"},
        {SBStyle::Logoboard, "0123-56"},   {SBStyle::Hockeyboard, "0123-5-"},    {SBStyle::NineBallBoard, "012----"},
    };
    // Guards that every style in the table has exactly one expected row.
    ASSERT_EQ(std::size(expected), boardStyleTable().size());
    for (const BoardStyleInfo& info : boardStyleTable()) {
        SCOPED_TRACE(info.name);
        // Rows are looked up by the style's enum value, so the list must follow the enum order;
        // the next check catches a row out of place.
        const auto& row = expected[static_cast<size_t>(info.style)];
        ASSERT_EQ(row.first, info.style);
        EXPECT_EQ(shownSections(everythingOn(info.style)), QString::fromLatin1(row.second));
    }
}

TEST(EditScoreboardSections, SwitchesHideTheirSections) {
    struct Case {
        const char* name;
        SBStyle style;
        void (*change)(ScoreboardSettings&);
        const char* shown;
    };
    // Section 3 depends on a score type only where the style has one. Sections 5 and 6 follow the
    // game clock and shot clock switches. Section 1 stays while at least one logo is used.
    const Case cases[] = {
        {"Logoboard without a score type hides the second counter", SBStyle::Logoboard,
         [](ScoreboardSettings& b) { b.setScoreType(""); }, "012--56"},
        {"Volleyboard has no score type: an empty one keeps its set scores", SBStyle::Volleyboard,
         [](ScoreboardSettings& b) { b.setScoreType(""); }, "0-23---"},
        {"game clock off", SBStyle::Logoboard, [](ScoreboardSettings& b) { b.setShowGameClock(false); }, "0123--6"},
        {"shot clock off", SBStyle::Logoboard, [](ScoreboardSettings& b) { b.setShowShotClock(false); }, "0123-5-"},
        {"one logo is enough", SBStyle::LongboardII, [](ScoreboardSettings& b) { b.setUseAwayLogo(false); }, "0123---"},
        {"no logos", SBStyle::LongboardII,
         [](ScoreboardSettings& b) {
             b.setUseAwayLogo(false);
             b.setUseHomeLogo(false);
         },
         "0-23---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from all switches on and changes just one thing.
        ScoreboardSettings b = everythingOn(c.style);
        c.change(b);
        EXPECT_EQ(shownSections(b), QString::fromLatin1(c.shown));
    }
}

TEST(EditScoreboardSections, EmptySectionsAreOneTallAndShownOnesKeepTheirRows) {
    const ScoreboardSettings flip = everythingOn(SBStyle::Flipboard);
    EXPECT_EQ(BoardEditorSections::headerHeight(Board, flip), 20);
    EXPECT_LT(BoardEditorSections::headerHeight(Scoring, flip), 0);  // the table's own
    // A section that is not shown gets a header and footer of 1 and no rows.
    EXPECT_EQ(BoardEditorSections::headerHeight(GameClock, flip), 1);
    EXPECT_EQ(BoardEditorSections::footerHeight(GameClock, flip), 1);
    EXPECT_TRUE(BoardEditorSections::rows(GameClock, flip).empty());
    EXPECT_EQ(BoardEditorSections::rows(Board, flip).size(), 5u);
    // Row height is looked up by section alone, with no settings.
    EXPECT_EQ(BoardEditorSections::rowHeight(Scoring), 290);
    EXPECT_EQ(BoardEditorSections::rowHeight(GameClock), 300);
}

TEST(EditScoreboardSections, RowsNameTheEditorTheyOpen) {
    using enum BoardEditorRow;
    EXPECT_EQ(BoardEditorSections::subEditorForRow(Style), BoardSubEditor::StylePicker);
    EXPECT_EQ(BoardEditorSections::subEditorForRow(Position), BoardSubEditor::Position);
    EXPECT_EQ(BoardEditorSections::subEditorForRow(BrandingTwo), BoardSubEditor::BrandingTwo);
    EXPECT_EQ(BoardEditorSections::subEditorForRow(TeamAttributes), BoardSubEditor::Attributes);
    EXPECT_EQ(BoardEditorSections::subEditorForRow(HomeLogo), BoardSubEditor::TeamLogo);
    // A row that opens no sub-editor maps to None.
    EXPECT_EQ(BoardEditorSections::subEditorForRow(Scores), BoardSubEditor::None);
}
