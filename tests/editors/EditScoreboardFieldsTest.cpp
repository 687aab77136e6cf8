/*
 * Tests the scoreboard editor controller's number fields, resets, team flips, style side effects,
 * clocks, slider and margin text. Each test sets values on the fixture's storage, opens a
 * controller on it and drives it through its public calls. Changes stay in the controller's buffer
 * until done() writes them back to storage. The last test shows that margin text is read from
 * storage even after the editor is open.
 */
#include "EditScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {
using enum BoardNumberField;
// Joins the gtest fixture with EditScoreboardWorld, so each test gets its own storage and open()
// builds a fresh controller on it.
struct EditScoreboardFields : ::testing::Test, EditScoreboardWorld {};
}  // namespace

TEST_F(EditScoreboardFields, SteppersStopAtZeroAndAtTheLimit) {
    EditScoreboardController& e = open();
    e.numberChanged(11);  // away score minus at 0
    EXPECT_EQ(e.numberText(AwayScore), "0");
    e.numberChanged(15);  // period 1 -> 0
    e.numberChanged(15);
    EXPECT_EQ(e.numberText(Period), "0");
    ASSERT_TRUE(e.typeNumber(HomeScore, QString::number(EditScoreboardController::kCounterLimit)));
    // With the home score already at kCounterLimit, this step leaves it at the limit.
    e.numberChanged(12);
    EXPECT_EQ(e.number(HomeScore), EditScoreboardController::kCounterLimit);
    // An unknown tag changes nothing, so only the next step moves the home match score, which ends
    // at 1.
    e.numberChanged(99);  // not a step button
    e.numberChanged(22);
    EXPECT_EQ(e.number(HomeMatchScore), 1);
}

TEST_F(EditScoreboardFields, TypedNumbersOutsideTheRangeAreRefused) {
    storage.setHomeScore(7);
    EditScoreboardController& e = open();
    // Covers a negative value, a value past 64 bits, one past the 0 to 9999 range, text that is
    // not a number and a fraction. Each is refused and the stored 7 stays.
    for (const char* text : {"-1", "18446744073709551615", "10000", "abc", "1.5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(e.typeNumber(HomeScore, text));
        EXPECT_EQ(e.number(HomeScore), 7);
    }
    // Surrounding spaces are trimmed before the text is read.
    EXPECT_TRUE(e.typeNumber(HomeScore, " 12 "));
    EXPECT_EQ(e.number(HomeScore), 12);
    // Empty text is accepted and reads as 0.
    EXPECT_TRUE(e.typeNumber(HomeScore, ""));
    EXPECT_EQ(e.number(HomeScore), 0);
    EXPECT_FALSE(e.typeShotClockReset(1, "-1"));
    EXPECT_EQ(e.shotClockReset(1), 30);
    // Negative and not-a-number minutes are both refused, so the reset text keeps its 10.0.
    EXPECT_FALSE(e.typeGameClockResetMinutes("-0.5"));
    EXPECT_FALSE(e.typeGameClockResetMinutes("nan"));
    EXPECT_EQ(e.gameClockResetText(), "10.0");
    // Only done() writes to storage: 10.0 minutes are stored as 600 seconds.
    e.done();
    EXPECT_EQ(storage.shotClockResetTime(), 30);
    EXPECT_EQ(storage.gameClockResetTime(), 600);
}

TEST_F(EditScoreboardFields, ResetAllLeavesTheMatchScores) {
    storage.setStyle(SBStyle::Tennisboard);
    EditScoreboardController& e = open();
    // Steps several counters up so the two resets below have something to clear.
    for (int tag : {10, 12, 14, 16, 18, 20, 22}) e.numberChanged(tag);
    // This reset clears only the game scores; the period keeps the value it was stepped to.
    e.resetScores();
    EXPECT_EQ(e.number(AwayScore) + e.number(HomeScore), 0);
    EXPECT_EQ(e.number(Period), 2);
    // The full reset also puts the period back to 1 and clears the set scores, but the match
    // scores stay at 1.
    e.resetAllScores();
    EXPECT_EQ(e.number(Period), 1);
    EXPECT_EQ(e.number(AwaySetScore) + e.number(HomeSetScore), 0);
    EXPECT_EQ(e.number(AwayMatchScore), 1);
    EXPECT_EQ(e.number(HomeMatchScore), 1);
}

TEST_F(EditScoreboardFields, FlipSwapsNamesAndEveryScore) {
    storage.setStyle(SBStyle::Tennisboard);
    storage.setAwayTeam("Ann");
    storage.setHomeTeam("Bea");
    storage.setAwayScore(1);
    storage.setAwaySetScore(2);
    storage.setAwayMatchScore(3);
    EditScoreboardController& e = open();
    // The flip swaps the names in all four name pairs and swaps every score level between the
    // teams.
    e.flipTeamsAndScores();
    for (int pair : {1, 2, 3, 4}) {
        EXPECT_EQ(e.awayName(pair), "Bea");
        EXPECT_EQ(e.homeName(pair), "Ann");
    }
    EXPECT_EQ(e.number(HomeScore), 1);
    EXPECT_EQ(e.number(HomeSetScore), 2);
    EXPECT_EQ(e.number(HomeMatchScore), 3);
    // The away match score becomes 0 because the home match score was 0 before the flip.
    EXPECT_EQ(e.number(AwayMatchScore), 0);
    EXPECT_EQ(e.buffer().colorAwayTeam(), storage.colorAwayTeam());  // plain flip keeps colours
    // The swapped names and scores reach storage only through done().
    e.done();
    EXPECT_EQ(storage.homeTeam(), "Ann");
    EXPECT_EQ(storage.awayTeam(), "Bea");
    EXPECT_EQ(storage.homeMatchScore(), 3);
}

TEST_F(EditScoreboardFields, BaseboardIIKeepsInningAndOutsAndNeedsTheRemote) {
    EditScoreboardController& e = open();
    // Picking this style returns a notice and sets the game type to Pitches.
    const std::optional<BoardEditorNotice> alert = e.selectStyle("Baseboard II");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Requires Quovant Remote");
    EXPECT_EQ(e.buffer().gameType(), "Pitches");
    EXPECT_EQ(e.periodCaption(), "Pitches");
    // Name pair 3 holds fixed labels, and the flip below leaves them in place.
    EXPECT_EQ(e.awayName(3), "Inning");
    EXPECT_EQ(e.homeName(3), "Outs");
    EXPECT_EQ(e.gameTypeText(), "");
    e.flipTeamsAndScores();
    EXPECT_EQ(e.awayName(3), "Inning");
}

TEST_F(EditScoreboardFields, PeriodIsHiddenWhereTheStyleHasNoneOrCountsGames) {
    struct Case {
        SBStyle style;
        const char* gameType;
        bool shown;
    };
    const Case cases[] = {
        {SBStyle::LongboardII, "set", false},    {SBStyle::LongboardII, "GM", false},
        {SBStyle::LongboardII, "Half", true},    {SBStyle::Tennisboard, "Half", false},
        {SBStyle::NineBallBoard, "Half", false}, {SBStyle::Flipboard, "Game", true},
    };
    // Each case builds its own world, so no case inherits another's style or game type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameType);
        EditScoreboardWorld world;
        world.storage.setStyle(c.style);
        world.storage.setGameType(c.gameType);
        // LongboardII hides the period for "set" and "GM" but shows it for "Half". Tennisboard and
        // NineBallBoard hide it whatever the game type.
        EXPECT_EQ(world.open().periodShown(), c.shown);
    }
}

TEST_F(EditScoreboardFields, AttributesTurnNoneIntoEmptyAndShowTheBufferNames) {
    storage.setStyle(SBStyle::Logoboard);
    EditScoreboardController& e = open();
    // A flip moves the buffer's names too: the attribute editor's return keeps it.
    e.flipTeamsAndScores();
    EXPECT_EQ(e.buffer().awayTeam(), storage.homeTeam());
    e.buffer().setGameType("<none>");
    e.buffer().setScoreType("<none>");
    e.buffer().setGameDescription("<none>");
    e.attributesDone();
    EXPECT_EQ(e.buffer().gameType(), "");
    EXPECT_EQ(e.buffer().scoreType(), "");
    EXPECT_EQ(e.buffer().gameDescription(), "");
    EXPECT_EQ(e.periodCaption(), "");
    // Name pair 2 shows the buffer's flipped names, not the names in storage.
    EXPECT_EQ(e.awayName(2), storage.homeTeam());
    EXPECT_EQ(e.homeName(2), storage.awayTeam());
}

TEST_F(EditScoreboardFields, ClocksStepNeverBelowZeroAndResetFromTheirFields) {
    storage.setGameClockTime(30);
    EditScoreboardController& e = open();
    // Stepping a 30-second clock down does not go below 0 and returns no notice.
    EXPECT_FALSE(e.gameClockChanged(1));
    EXPECT_EQ(e.gameClockTime(), 0);
    e.gameClockChanged(2);
    e.gameClockChanged(7);
    EXPECT_EQ(e.gameClockTime(), 1);
    // The reset reads minutes from its field: 2.5 minutes × 60 = 150 seconds.
    ASSERT_TRUE(e.typeGameClockResetMinutes("2.5"));
    e.resetClock();
    EXPECT_EQ(e.gameClockTime(), 150);
    e.shotClockChanged(0);
    EXPECT_EQ(e.shotClockTime(), 90);
    // The shot clock reset goes back to the default reset time of 30.
    e.resetShotClock();
    EXPECT_EQ(e.shotClockTime(), 30);
}

TEST_F(EditScoreboardFields, WithTheRemoteConnectedClocksAreRefused) {
    EditScoreboardController& e = open();
    e.setConnectedToRemote(true);
    using Action = std::optional<BoardEditorNotice> (*)(EditScoreboardController&);
    const Action actions[] = {
        [](EditScoreboardController& c) { return c.gameClockChanged(0); },
        [](EditScoreboardController& c) { return c.resetClock(); },
        [](EditScoreboardController& c) { return c.shotClockChanged(0); },
        [](EditScoreboardController& c) { return c.resetShotClock(); },
    };
    // A new reset time is typed so that a refused reset is visible: the clock stays at 600, not
    // 60.
    ASSERT_TRUE(e.typeGameClockResetMinutes("1"));
    // All four clock actions are refused with the same notice title while the remote is connected.
    for (Action action : actions) {
        const std::optional<BoardEditorNotice> notice = action(e);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->title, "Can't Update Game Clock");
    }
    EXPECT_EQ(e.gameClockTime(), 600);
    EXPECT_EQ(e.shotClockTime(), 30);
}

TEST_F(EditScoreboardFields, ShotClockControlsNeedTheShotClock) {
    EditScoreboardController& e = open();
    // The call returns the resulting switch state and an optional notice. The switch stays off
    // while the buffer's shot clock is off.
    const auto [on, toast] = e.toggleShowShotClockControls(true);
    EXPECT_FALSE(on);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->title, "Clock Not Enabled");
    EXPECT_EQ(toast->duration, 20);
    e.buffer().setShowShotClock(true);
    EXPECT_TRUE(e.toggleShowShotClockControls(true).first);
}

TEST_F(EditScoreboardFields, SliderSnapsToFivePercent) {
    EditScoreboardController& e = open();
    // The slider snaps to the nearest 5 percent, with a half rounding up: 87.4 gives 85 and 87.5
    // gives 90.
    EXPECT_EQ(e.sliderChanged(87.4), 85);
    EXPECT_EQ(e.sliderChanged(87.5), 90);
    EXPECT_EQ(e.scaleText(), "90%");
}

TEST_F(EditScoreboardFields, MarginsTextFollowsTheLocation) {
    // The four values are top, left, bottom and right, as the expected texts below show.
    storage.setMargins("{1, 2, 3.5, 4}");
    const std::pair<ScoreboardLocation, const char*> cases[] = {
        {ScoreboardLocation::TopLeft, "Top margin: 1; Left: 2"},
        {ScoreboardLocation::TopCenter, "Top margin: 1"},
        {ScoreboardLocation::TopRight, "Top margin: 1; Right: 4"},
        {ScoreboardLocation::BottomLeft, "Bottom margin: 3.5; Left: 2"},
        {ScoreboardLocation::BottomCenter, "Bottom margin: 3.5"},
        {ScoreboardLocation::BottomRight, "Bottom margin: 3.5; Right: 4"},
    };
    EditScoreboardController& e = open();
    for (const auto& [location, text] : cases) {
        // The location is changed in storage after the editor opened, and marginsText follows it.
        storage.setScoreboardLocation(location);
        EXPECT_EQ(e.marginsText(), text);
    }
    EXPECT_EQ(e.locationText(), "Bottom Right");
}
