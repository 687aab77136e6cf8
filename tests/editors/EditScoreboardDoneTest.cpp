/*
 * Tests what EditScoreboardController's done() and cancel() write to storage and report to the
 * delegate. done() returns the names of the stored fields it wrote, in a fixed order. The delegate
 * records calls such as done(NO,YES) and style(n), and the tests read these to tell a redraw from
 * a rebuild. Each test opens the editor through EditScoreboardWorld, changes the editor's buffer
 * or the storage directly, calls done() or cancel(), and checks the delegate's calls and the
 * stored values.
 */
#include "EditScoreboardTestSupport.h"
#include "scoreboard/VDUtils.h"

#include <gtest/gtest.h>

namespace {
struct EditScoreboardDone : ::testing::Test, EditScoreboardWorld {
    // The documents folder is made before each test so image files can be saved and read there.
    void SetUp() override { QDir().mkpath(images.documentsDir()); }
};
}  // namespace

TEST_F(EditScoreboardDone, WithoutChangesWritesNothingRedrawsAndPostsTheNotification) {
    int posted = 0;
    // The observer counts posts; a Done with no change still posts the notification once.
    center.addObserver(HomeAndAwayLabelsChangedNotification, [&](const Notification&) { ++posted; });
    EditScoreboardController& e = open();
    // An empty list means no stored field was written.
    EXPECT_EQ(e.done(), QStringList());
    EXPECT_EQ(delegate.calls, QStringList({"done(NO,YES)"}));
    EXPECT_EQ(posted, 1);
}

TEST_F(EditScoreboardDone, WritesEveryChangedFieldInTheFixedOrder) {
    storage.setStyle(SBStyle::Logoboard);
    EditScoreboardController& e = open();
    e.flipTeamsAndScores();  // names
    // Every number is stepped at least once so each appears in the written list; tags given twice
    // step their number twice, and storage later shows a home score and period of 2.
    for (int tag : {10, 12, 12, 14, 16, 18, 18, 20, 22, 22}) e.numberChanged(tag);
    ScoreboardSettings& b = e.buffer();
    b.setGameType("Half");
    b.setGameDescription("Final");
    b.setScoreType("SHOTS");
    b.setColorAwayTeam("Green");
    b.setColorHomeTeam("Black");
    b.setOtherColor1("111111");
    b.setOtherColor2("222222");
    b.setShowGameClock(false);
    e.gameClockChanged(0);
    // 12.5 minutes is stored as a reset time of 750 seconds (12.5 × 60), as checked below.
    ASSERT_TRUE(e.typeGameClockResetMinutes("12.5"));
    e.setPauseGameClockOnRecordingPause(true);
    b.setShowShotClock(true);
    e.shotClockChanged(2);
    // The second shot clock reset typed as 14 is stored as 14, so these are whole seconds rather
    // than minutes.
    ASSERT_TRUE(e.typeShotClockReset(1, "24"));
    ASSERT_TRUE(e.typeShotClockReset(2, "14"));
    b.setTennisScoring(true);
    b.setNormalizeTeamFontSizes(true);
    b.setUseAwayLogo(false);
    b.setUseHomeLogo(false);

    // The list pins the write order, not just the set of fields; showShotClockControls appears
    // although the test never set it directly.
    EXPECT_EQ(e.done(), QStringList({"homeTeam",
                                     "awayTeam",
                                     "homeScore",
                                     "awayScore",
                                     "homeSetScore",
                                     "awaySetScore",
                                     "homeMatchScore",
                                     "awayMatchScore",
                                     "period",
                                     "gameType",
                                     "gameDescription",
                                     "scoreType",
                                     "colorAwayTeam",
                                     "colorHomeTeam",
                                     "otherColor1",
                                     "otherColor2",
                                     "showGameClock",
                                     "gameClockTime",
                                     "gameClockResetTime",
                                     "pauseGameClockOnRecordingPause",
                                     "showShotClock",
                                     "shotClockTime",
                                     "shotClockResetTime",
                                     "shotClockReset2Time",
                                     "showShotClockControls",
                                     "tennisScoring",
                                     "normalizeTeamFontSizes",
                                     "useAwayLogo",
                                     "useHomeLogo"}));
    // Switching a clock on or off rebuilds the board although style and place are unchanged.
    EXPECT_EQ(delegate.calls, QStringList({"done(NO,NO)", "style(12)"}));
    // After the flip the stored home name is AWAY, the away team's name at opening.
    EXPECT_EQ(storage.homeTeam(), "AWAY");
    EXPECT_EQ(storage.homeScore(), 2);
    EXPECT_EQ(storage.period(), 2);
    EXPECT_EQ(storage.gameClockTime(), 660);
    EXPECT_EQ(storage.gameClockResetTime(), 750);
    EXPECT_EQ(storage.shotClockReset2Time(), 14);
    EXPECT_FALSE(storage.showGameClock());
    EXPECT_TRUE(storage.showShotClockControls());
}

// What the opener is told: a redraw for texts and colours, a rebuild for anything that moves or reshapes the board.
TEST_F(EditScoreboardDone, RedrawOrRebuild) {
    struct Case {
        const char* name;
        std::function<void(EditScoreboardController&, SBStorage&)> change;
        QStringList calls;
    };
    // Names and scores give done(NO,YES); colours and game type give done(YES,YES); style, scale,
    // location and margins give done(NO,NO) followed by a style call, even when the change was
    // made in storage rather than the buffer.
    const Case cases[] = {
        {"team name only", [](auto& e, auto&) { e.flipTeamsAndScores(); }, {"done(NO,YES)"}},
        {"score only", [](auto& e, auto&) { e.numberChanged(10); }, {"done(NO,YES)"}},
        {"colour", [](auto& e, auto&) { e.buffer().setColorHomeTeam("Green"); }, {"done(YES,YES)"}},
        {"game type", [](auto& e, auto&) { e.buffer().setGameType("Half"); }, {"done(YES,YES)"}},
        {"style", [](auto& e, auto&) { e.selectStyle("Volleyboard"); }, {"done(NO,NO)", "style(7)"}},
        {"scale", [](auto& e, auto&) { e.sliderChanged(85); }, {"done(NO,NO)", "style(0)"}},
        {"location stored by the position editor",
         [](auto&, SBStorage& s) { s.setScoreboardLocation(ScoreboardLocation::TopLeft); },
         {"done(NO,NO)", "style(0)"}},
        {"margins stored by the position editor",
         [](auto&, SBStorage& s) { s.setMargins("{5, 5, 5, 5}"); },
         {"done(NO,NO)", "style(0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, so one case's delegate calls and storage cannot reach the
        // next.
        EditScoreboardWorld world;
        QDir().mkpath(world.images.documentsDir());
        EditScoreboardController& e = world.open();
        c.change(e, world.storage);
        e.done();
        EXPECT_EQ(world.delegate.calls, c.calls);
    }
}

TEST_F(EditScoreboardDone, PickingAStyleStoresItAndTheScale) {
    EditScoreboardController& e = open();
    e.selectStyle("Tennisboard");
    // The stored scale is not the raw slider value: 87.4 comes back as 85.
    e.sliderChanged(87.4);
    e.done();
    EXPECT_EQ(storage.style(), SBStyle::Tennisboard);
    EXPECT_EQ(storage.scalePercentage(), 85);
}

TEST_F(EditScoreboardDone, AnUnknownStyleNameIsIgnored) {
    EditScoreboardController& e = open();
    // selectStyle returns false for an unknown name and leaves the style as opened, so Done
    // reports a plain redraw.
    EXPECT_FALSE(e.selectStyle("Nonesuchboard"));
    EXPECT_EQ(e.styleName(), "Flipboard");
    e.done();
    EXPECT_EQ(delegate.calls, QStringList({"done(NO,YES)"}));
}

// The remote stores a score while the editor is open; Done must not put back the value loaded at opening.
TEST_F(EditScoreboardDone, KeepsAScoreTheRemoteStoredWhileTheEditorWasOpen) {
    storage.setHomeScore(3);
    storage.setAwayScore(1);
    EditScoreboardController& e = open();
    storage.setHomeScore(4);  // the remote
    storage.setAwayScore(2);
    e.numberChanged(10);  // the user steps the away score from what the editor showed: 1 -> 2
    e.numberChanged(10);  // -> 3
    e.done();
    // The home score was not touched in the editor, so the remote's 4 stays; the away score is the
    // editor's 3, not the remote's 2.
    EXPECT_EQ(storage.homeScore(), 4);
    EXPECT_EQ(storage.awayScore(), 3);
}

TEST_F(EditScoreboardDone, CountsUpKeepsTheStoredResetTime) {
    storage.setStyle(SBStyle::Soccerboard);
    storage.setGameClockResetTime(900);
    EditScoreboardController& e = open();
    e.setGameClockCountsUp(true);
    // When counting up, the reset shows as 0.0, and a reset typed now is accepted but not stored:
    // the 900 loaded at opening stays.
    EXPECT_EQ(e.gameClockResetText(), "0.0");
    ASSERT_TRUE(e.typeGameClockResetMinutes("3"));
    e.done();
    EXPECT_EQ(storage.gameClockResetTime(), 900);
    EXPECT_TRUE(storage.gameClockCountsUp());
}

TEST_F(EditScoreboardDone, AStyleWithoutAGameClockStoresItsSwitchesOff) {
    storage.setStyle(SBStyle::Soccerboard);
    storage.setGameClockCountsUp(true);
    storage.setShowGameClockControls(true);
    EditScoreboardController& e = open();
    // Flipboard has no game clock, so switching to it stores both game clock switches off although
    // they were on.
    e.selectStyle("Flipboard");
    e.done();
    EXPECT_FALSE(storage.gameClockCountsUp());
    EXPECT_FALSE(storage.showGameClockControls());
}

TEST_F(EditScoreboardDone, CancelWritesNothing) {
    EditScoreboardController& e = open();
    e.numberChanged(10);
    e.buffer().setColorHomeTeam("Green");
    // Cancel reports only cancel and leaves storage as loaded: away score 0 and home colour Red.
    e.cancel();
    EXPECT_EQ(delegate.calls, QStringList({"cancel"}));
    EXPECT_EQ(storage.awayScore(), 0);
    EXPECT_EQ(storage.colorHomeTeam(), "Red");
}

TEST_F(EditScoreboardDone, FlipWithColoursOnLogoboardMovesBothLogosWithTheirTeams) {
    storage.setStyle(SBStyle::Logoboard);
    // Two one-colour logos let the swap be seen from a single pixel of each.
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(images.savePNGImageWithName(red, VDUtils::teamLogo(SBStyle::Logoboard, false)));
    ASSERT_TRUE(images.savePNGImageWithName(blue, VDUtils::teamLogo(SBStyle::Logoboard, true)));
    // Only the away logo is in use at the start; after the flip with colours, the use flags swap
    // along with the pictures.
    storage.setUseHomeLogo(false);
    EditScoreboardController& e = open();
    e.flipTeamsScoresAndColors();
    e.done();
    EXPECT_EQ(storage.colorAwayTeam(), "Red");
    EXPECT_EQ(storage.colorHomeTeam(), "Blue");
    EXPECT_FALSE(storage.useAwayLogo());
    EXPECT_TRUE(storage.useHomeLogo());
    // The home logo file now holds the red picture that belonged to the away team.
    EXPECT_EQ(images.imageFromDocumentsDirectoryWithName(storage.teamLogoFile(SBStyle::Logoboard, true)).pixelColor(0, 0),
              QColor(Qt::red));
    EXPECT_EQ(images.imageFromDocumentsDirectoryWithName(storage.teamLogoFile(SBStyle::Logoboard, false)).pixelColor(0, 0),
              QColor(Qt::blue));
}

TEST_F(EditScoreboardDone, ARemovedLogoTurnsItsUseOff) {
    storage.setStyle(SBStyle::Logoboard);
    EditScoreboardController& e = open();
    // An empty image removes the home logo; Done turns off only that team's use flag.
    e.setTeamLogo(true, QImage());
    e.done();
    EXPECT_FALSE(storage.useHomeLogo());
    EXPECT_TRUE(storage.useAwayLogo());
}

TEST_F(EditScoreboardDone, ChangedBrandingIsStoredWithItsPauseChoice) {
    EditScoreboardController& e = open();
    BrandSettings second = e.branding(2);
    second.setShowOnPause(true);
    second.setIsShown(true);
    // With an empty image, Done stores the settings and the slot number 2 as the one shown on
    // pause, but writes no BrandingTwoImage file.
    e.brandingComplete(2, second, QImage());
    EXPECT_EQ(e.brandingStatusText(2), "Shown");
    e.done();
    EXPECT_EQ(storage.brandingTwo(), second);
    EXPECT_EQ(settings.showBrandingOnPause(), 2);
    EXPECT_FALSE(QFile::exists(images.documentsPathForImageName("BrandingTwoImage").value()));
}
