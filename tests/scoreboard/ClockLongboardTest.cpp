/*
 * Tests the clock longboard's behaviour. It covers labels filled from stored values, the game
 * clock counting down, the period box text, the score-type counters, one- or two-row backgrounds,
 * logos over the team colour squares, score limits, factory construction and two golden renders.
 * Every test builds a ClockWorld, whose storage holds this board's style before any board is made.
 * Boards built with createWithFilter run through a capture chain and are settled before render
 * counts or timed text are checked. Boards built directly are read right after construction.
 */
#include "scoreboard/ClockLabelView.h"
#include "scoreboard/ClockLongboard.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"

#include "BoardTestHelpers.h"
#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A world whose stored style is this board's, so the board gets its game clock.
struct ClockWorld : BoardWorld {
    // The style is stored in the constructor, so it is in place before any test builds a board
    // from this storage.
    ClockWorld() { storage.setStyle(SBStyle::ClockLongboard); }
};

using board_test_helpers::backgroundAt;
using board_test_helpers::sampleLogo;

TEST(ClockLongboardTest, LabelsAreFilledFromTheStore) {
    ClockWorld world;
    world.storage.setHomeTeam("Tigers");
    world.storage.setAwayTeam("Lions");
    world.storage.setHomeScore(101);
    world.storage.setAwayScore(99);
    // 754 seconds shows as "12:34" on the game clock view below.
    world.storage.setGameClockTime(754);
    ClockLongboard board(world.services());
    EXPECT_EQ(board.scoreboardName(), "Longboard (Clock)");
    EXPECT_EQ(board.homeLabel().text(), "Tigers");
    EXPECT_EQ(board.awayLabel().text(), "Lions");
    EXPECT_EQ(board.homeLabel().textColor(), QColor(Qt::black));
    // The mask drops vertical flags, so only the horizontal alignment is compared.
    EXPECT_EQ(board.homeLabel().textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(board.homeScoreLabel().text(), "101");
    EXPECT_EQ(board.awayScoreLabel().text(), "99");
    EXPECT_EQ(board.homeScoreLabel().fontSize(), 21);
    EXPECT_EQ(board.homeScoreLabel().textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(board.gameDescriptionLabel().fontSize(), 14);
    EXPECT_TRUE(board.gameTypeLabel().isHidden());
    ASSERT_TRUE(board.hasGameClockLabel());
    ASSERT_TRUE(board.gameClockView());
    EXPECT_EQ(board.gameClockView()->text(), "12:34");
    EXPECT_EQ(board.gameClockView()->textColor(), QColor(Qt::white));
    EXPECT_FALSE(board.gameClockView()->isHidden());
}

TEST(ClockLongboardTest, TheGameClockCountsDownInItsBox) {
    ClockWorld world;
    world.storage.setGameClockTime(754);
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<ClockLongboard>(chain.passThrough, world.services());
    world.settle(*board);
    // The render count is taken after settling, so any increase comes from the clock's ticks.
    const int64_t renders = board->renderCount();
    board->gameClockLabel().start();
    // Fifty steps of 0.1 s on the manual scheduler fire the clock's timers without real waiting.
    for (int i = 0; i < 50; ++i) world.scheduler.advance(0.1);
    world.settle(*board);
    EXPECT_EQ(board->gameClockView()->text(), "12:28");
    EXPECT_GT(board->renderCount(), renders);
}

TEST(ClockLongboardTest, ItWritesNoFirstRunDefaults) {
    ClockWorld world;
    ClockLongboard board(world.services());
    // Building the board must leave the stored game type and description as the store holds them.
    EXPECT_EQ(world.storage.gameType(), "Game");
    EXPECT_EQ(world.storage.gameDescription(), "League Game");
}

// The period box: the game type alone before play, the ordinal beside the clock, or the
// ordinal and game type across the whole box when the clock is off.
TEST(ClockLongboardTest, ThePeriodBoxText) {
    struct Case {
        const char* name;
        const char* gameType;
        int64_t period;
        bool clock;
        const char* shown;
    };
    // With the clock shown, the label is 75 wide and holds only the ordinal. Without it, the label
    // widens to 150 and appends the game type. Period 0 shows the game type alone. The suffix
    // handles teens and tens: 11 gives "11th" and 22 gives "22nd".
    const Case cases[] = {
        {"before play", "Game", 0, true, "Game"},
        {"before play without clock", "Game", 0, false, "Game"},
        {"beside the clock", "Game", 3, true, "3rd"},
        {"without the clock", "Game", 3, false, "3rd Game"},
        {"second half", "Half", 2, false, "2nd Half"},
        {"first", "QTR", 1, true, "1st"},
        {"eleventh", "QTR", 11, true, "11th"},
        {"twenty-second", "QTR", 22, true, "22nd"},
    };
    for (const Case& c : cases) {
        ClockWorld world;
        world.storage.setGameType(c.gameType);
        world.storage.setPeriod(c.period);
        world.storage.setShowGameClock(c.clock);
        ClockLongboard board(world.services());
        EXPECT_EQ(board.periodLabel().text(), c.shown) << c.name;
        EXPECT_EQ(board.periodLabel().bounds().width(), c.clock ? 75 : 150) << c.name;
        EXPECT_EQ(board.gameClockView()->isHidden(), !c.clock) << c.name;
        // The shared refresh writes the bare number; the board shows its own text again.
        board.updateScoreboardUI();
        EXPECT_EQ(board.periodLabel().text(), c.shown) << c.name << " after a refresh";
    }
}

TEST(ClockLongboardTest, APeriodChangeIsAnnouncedAndShown) {
    ClockWorld world;
    world.storage.setPeriod(1);
    ClockLongboard board(world.services());
    NotificationRecorder recorder(world.center);
    // The bare text "2" goes through updateScoreboard, comes out as "2nd", and is posted as the
    // number 2.
    board.setPeriodLabelText(QStringLiteral("2"));
    board.updateScoreboard();
    EXPECT_EQ(board.periodLabel().text(), "2nd");
    const auto posted = recorder.named(VDPeriodNotification);
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().object.toLongLong(), 2);
}

TEST(ClockLongboardTest, TheCountersShowTheScoreType) {
    ClockWorld world;
    world.storage.setScoreType("FOULS");
    world.storage.setAwaySetScore(3);
    world.storage.setHomeSetScore(12);
    ClockLongboard board(world.services());
    // Each counter shows "score type: count" for its side.
    EXPECT_EQ(board.awaySetScoreLabel().text(), "FOULS: 3");
    EXPECT_EQ(board.homeSetScoreLabel().text(), "FOULS: 12");
    // One path sets the score on the board and calls updateScoreboard. The other writes the store
    // and calls updateScoreboardUI. Both must keep the prefix.
    board.setAwaySetScore(4);
    board.updateScoreboard();
    EXPECT_EQ(board.awaySetScoreLabel().text(), "FOULS: 4");
    world.storage.setHomeSetScore(13);
    board.updateScoreboardUI();
    EXPECT_EQ(board.homeSetScoreLabel().text(), "FOULS: 13");
    EXPECT_EQ(board.awaySetScoreLabel().text(), "FOULS: 4");
    // A type that looks like a placeholder is shown as typed.
    world.storage.setScoreType("%2 FOULS");
    board.updateScoreboardUI();
    EXPECT_EQ(board.awaySetScoreLabel().text(), "%2 FOULS: 4");
}

// The second row shows when there is a description or a score type.
TEST(ClockLongboardTest, OneRowOrTwoRows) {
    struct Case {
        const char* name;
        const char* description;
        const char* scoreType;
        bool band;
        bool descriptionShown;
        bool countersShown;
    };
    // The band shows when either text is non-empty. The description label and the counters follow
    // their own text.
    const Case cases[] = {
        {"neither: one row", "", "", false, false, false},
        {"score type only", "", "FOULS", true, false, true},
        {"description only", "Cup Final", "", true, true, false},
        {"both", "Cup Final", "FOULS", true, true, true},
    };
    for (const Case& c : cases) {
        ClockWorld world;
        world.storage.setGameDescription(c.description);
        world.storage.setScoreType(c.scoreType);
        CaptureChain chain;
        auto board = ScoreboardBase::createWithFilter<ClockLongboard>(chain.passThrough, world.services());
        EXPECT_EQ(board->descriptionIsShown(), c.band) << c.name;
        EXPECT_EQ(!board->gameDescriptionLabel().isHidden(), c.descriptionShown) << c.name;
        EXPECT_EQ(!board->awaySetScoreLabel().isHidden(), c.countersShown) << c.name;
        EXPECT_EQ(!board->homeSetScoreLabel().isHidden(), c.countersShown) << c.name;
        // Under the counters' row, left of the description: black band or nothing.
        const QColor under = backgroundAt(*board, QPointF(20, 40));
        EXPECT_EQ(under.alpha() > 100, c.band) << c.name << " alpha " << under.alpha();
        // The first row is the same either way.
        EXPECT_GT(backgroundAt(*board, QPointF(100, 14)).alpha(), 250) << c.name;
    }
}

TEST(ClockLongboardTest, RemovingTheLastSecondRowTextDropsTheBand) {
    ClockWorld world;
    world.storage.setGameDescription("");
    world.storage.setScoreType("FOULS");
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<ClockLongboard>(chain.passThrough, world.services());
    ASSERT_TRUE(board->descriptionIsShown());
    world.storage.setScoreType("");
    // Redrawing the background image drops the band, hides the counters and leaves that point
    // fully transparent.
    board->updateScoreboardImage();
    EXPECT_FALSE(board->descriptionIsShown());
    EXPECT_TRUE(board->awaySetScoreLabel().isHidden());
    EXPECT_EQ(backgroundAt(*board, QPointF(20, 40)).alpha(), 0);
}

TEST(ClockLongboardTest, LogosSitOnTheColourSquares) {
    ClockWorld world;
    world.storage.setColorAwayTeam("#0000FF");
    world.storage.setColorHomeTeam("#FF0000");
    const ImageStore images = world.services().images;
    // Only the away logo file is saved. The board looks its logos up by prefix and side.
    ASSERT_TRUE(images.savePNGImageWithName(sampleLogo(), "LBCTeamLogoAway"));
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<ClockLongboard>(chain.passThrough, world.services());
    EXPECT_EQ(board->awayLogoName(), "LBCTeamLogoAway");
    EXPECT_EQ(board->homeLogoName(), "LBCTeamLogoHome");
    EXPECT_FALSE(board->awayTeamLogoImageView().isHidden());
    EXPECT_FALSE(board->awayTeamLogoImageView().image().isNull());
    // No file for the home logo: its place stays empty over the colour square.
    EXPECT_TRUE(board->homeTeamLogoImageView().image().isNull());
    const QRectF away = board->awayTeamLogoImageView().frame();
    const QRectF home = board->homeTeamLogoImageView().frame();
    // The away logo frame has a 35:24 aspect. The home logo sits 200 units to the right in a scale
    // where the logo is 35 wide.
    EXPECT_NEAR(away.width() / away.height(), 35.0 / 24.0, 0.01);
    EXPECT_NEAR((home.left() - away.left()) / away.width(), 200.0 / 35.0, 0.01);
    world.settle(*board);
    EXPECT_GT(board->renderCount(), 0);
}

TEST(ClockLongboardTest, LogosSwitchedOffLeaveTheSquaresEmpty) {
    ClockWorld world;
    world.storage.setUseAwayLogo(false);
    world.storage.setUseHomeLogo(false);
    world.storage.setColorAwayTeam("#0000FF");
    world.storage.setColorHomeTeam("#FF0000");
    ASSERT_TRUE(world.services().images.savePNGImageWithName(sampleLogo(), "LBCTeamLogoAway"));
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<ClockLongboard>(chain.passThrough, world.services());
    EXPECT_TRUE(board->awayTeamLogoImageView().isHidden());
    EXPECT_TRUE(board->homeTeamLogoImageView().isHidden());
    // With logos off, points 200 units apart in the first row show the plain team colours, away
    // blue and home red.
    EXPECT_EQ(backgroundAt(*board, QPointF(19, 14)), QColor(0, 0, 255));
    EXPECT_EQ(backgroundAt(*board, QPointF(219, 14)), QColor(255, 0, 0));
}

TEST(ClockLongboardTest, ScoresRunToNineHundredNinetyNine) {
    ClockWorld world;
    world.storage.setHomeScore(5);
    ClockLongboard board(world.services());
    NotificationRecorder recorder(world.center);
    // A score of 1000 is refused: the store keeps 5, the label is unchanged and no score
    // notification is posted.
    board.setHomeScore(1000);
    EXPECT_EQ(world.storage.homeScore(), 5);
    EXPECT_EQ(board.homeScoreLabel().text(), "5");
    EXPECT_TRUE(recorder.named(VDHomeScoreNotification).empty());
    board.setHomeScore(999);
    EXPECT_EQ(board.homeScoreLabel().text(), "999");
    // -2 leaves the away score at 0, and a later 1000 is refused as well.
    board.setAwayScore(-2);
    EXPECT_EQ(world.storage.awayScore(), 0);
    EXPECT_EQ(board.awayScoreLabel().text(), "0");
    board.setAwayScore(1000);
    EXPECT_EQ(board.awayScoreLabel().text(), "0");
}

TEST(ClockLongboardTest, TheFactoryBuildsItForStyleTen) {
    ClockWorld world;
    CaptureChain chain;
    // The factory must return an attached board carrying this style's name.
    auto board = ScoreboardFactory::createBoard(SBStyle::ClockLongboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Longboard (Clock)");
}

// The blended camera frame of a two-row board with one logo on a grey picture.
QImage compositeClockLongboard(ClockWorld& world, QSize frameSize) {
    world.storage.setHomeTeam("RIVERSIDE ROCKETS");
    world.storage.setAwayTeam("WESTFIELD WILDCATS");
    world.storage.setHomeScore(108);
    world.storage.setAwayScore(123);
    world.storage.setGameType("Half");
    world.storage.setPeriod(2);
    world.storage.setGameDescription("REGIONAL FINAL");
    world.storage.setScoreType("FOULS");
    world.storage.setAwaySetScore(4);
    world.storage.setHomeSetScore(7);
    world.storage.setGameClockTime(754);
    world.storage.setColorAwayTeam("003AAC");
    world.storage.setColorHomeTeam("C40202");
    EXPECT_TRUE(world.services().images.savePNGImageWithName(sampleLogo(), "LBCTeamLogoAway"));
    return compositeOnGrey<ClockLongboard>(world, frameSize);
}

TEST(ClockLongboardTest, GoldenPortrait1080p) {
    ClockWorld world;
    world.orientation = 1;
    // The portrait and landscape goldens share the same stored values and differ only in
    // orientation and frame size.
    expectMatchesGolden(compositeClockLongboard(world, QSize(1080, 1920)), "clock-longboard-1080p-portrait.png");
}

TEST(ClockLongboardTest, GoldenLandscape1080p) {
    ClockWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeClockLongboard(world, QSize(1920, 1080)), "clock-longboard-1080p-landscape.png");
}

}  // namespace
