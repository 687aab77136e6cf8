/*
 * Checks the Longboard scoreboard against a BoardWorld of in-memory services. Each test fills the
 * world's storage and builds the board directly, through ScoreboardBase::createWithFilter, or
 * through the factory on a CaptureChain. It then reads back label text, fonts, visibility, stored
 * values, posted notifications or sampled background colours. Labels are read from the store at
 * construction and again on each refresh call, so several tests change the store after
 * construction and call updateScoreboardUI, updateScoreboard or updateScoreboardImage before
 * checking. The two golden tests composite a fully filled board on grey at 1080p in both
 * orientations and compare it with stored PNGs.
 */
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/Longboard.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"

#include "BoardTestHelpers.h"
#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using board_test_helpers::backgroundAt;

// Compares only red, green and blue, each within 3 of the expected value, so small rounding in a
// rendered, blended pixel does not fail the check; alpha is ignored.
void expectNear(const QColor& actual, const QColor& expected, const char* where) {
    EXPECT_NEAR(actual.red(), expected.red(), 3) << where;
    EXPECT_NEAR(actual.green(), expected.green(), 3) << where;
    EXPECT_NEAR(actual.blue(), expected.blue(), 3) << where;
}

// Everything is stored before construction, so each expectation here reflects what the constructor
// alone reads from the store and how it styles each label.
TEST(LongboardTest, LabelsAreFilledFromTheStoreInTheirFonts) {
    BoardWorld world;
    world.storage.setHomeTeam("Tigers");
    world.storage.setAwayTeam("Lions");
    world.storage.setHomeScore(112);
    world.storage.setAwayScore(7);
    world.storage.setGameDescription("Cup Final");
    Longboard board(world.services());
    EXPECT_EQ(board.scoreboardName(), "Longboard");
    EXPECT_EQ(board.homeLabel().text(), "Tigers");
    EXPECT_EQ(board.awayLabel().text(), "Lions");
    EXPECT_EQ(board.homeScoreLabel().text(), "112");
    EXPECT_EQ(board.awayScoreLabel().text(), "7");
    EXPECT_EQ(board.gameDescriptionLabel().text(), "Cup Final");
    EXPECT_FALSE(board.gameDescriptionLabel().isHidden());
    EXPECT_TRUE(board.periodLabel().isHidden());
    EXPECT_EQ(board.homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board.homeLabel().fontSize(), 18);
    EXPECT_EQ(board.homeScoreLabel().fontName(), "HelveticaNeue-CondensedBold");
    EXPECT_EQ(board.homeScoreLabel().fontSize(), 20);
    EXPECT_EQ(board.gameTypeLabel().fontName(), "HelveticaNeue-CondensedBold");
    EXPECT_EQ(board.gameTypeLabel().fontSize(), 18);
    EXPECT_EQ(board.gameDescriptionLabel().textColor(), QColor(Qt::white));
    EXPECT_FALSE(board.hasGameClockLabel());
    EXPECT_TRUE(board.awayTeamLogoImageView().isHidden());
}

// Building the board must leave the store's game type and description at the values a fresh store
// already reads, so the Longboard writes no defaults of its own.
TEST(LongboardTest, ItWritesNoFirstRunDefaults) {
    BoardWorld world;
    Longboard board(world.services());
    EXPECT_EQ(world.storage.gameType(), "Game");
    EXPECT_EQ(world.storage.gameDescription(), "League Game");
}

// The game-type box shows the game type, a blank and the period number.
TEST(LongboardTest, TheGameTypeBoxCarriesThePeriod) {
    struct Case {
        const char* name;
        const char* gameType;
        int64_t period;
        const char* shown;
    };
    // For example, an empty game type still yields the separating space, giving " 4", and a period
    // of 0 is printed as "0" rather than dropped.
    const Case cases[] = {
        {"half", "Half", 2, "Half 2"},
        {"quarter", "QTR", 4, "QTR 4"},
        {"empty game type keeps the blank", "", 4, " 4"},
        {"period zero", "Game", 0, "Game 0"},
        {"two-digit period", "Inning", 12, "Inning 12"},
    };
    for (const Case& c : cases) {
        BoardWorld world;
        world.storage.setGameType(c.gameType);
        world.storage.setPeriod(c.period);
        Longboard board(world.services());
        EXPECT_EQ(board.gameTypeLabel().text(), c.shown) << c.name;
        // The shared refresh writes the bare game type; the board puts the period back.
        board.updateScoreboardUI();
        EXPECT_EQ(board.gameTypeLabel().text(), c.shown) << c.name << " after a refresh";
    }
}

// The game-type text follows the period label's text rather than the stored period.
TEST(LongboardTest, APeriodChangeShowsAtTheNextUpdate) {
    BoardWorld world;
    world.storage.setGameType("QTR");
    world.storage.setPeriod(4);
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Longboard>(chain.passThrough, world.services());
    EXPECT_EQ(board->gameTypeLabel().text(), "QTR 4");
    // Only the period label's text is changed and the store still holds period 4, so the "QTR 2"
    // seen after updateScoreboard shows where the game-type text comes from.
    board->setPeriodLabelText(QStringLiteral("2"));
    board->updateScoreboard();
    EXPECT_EQ(board->gameTypeLabel().text(), "QTR 2");
    EXPECT_EQ(board->periodLabel().text(), "2");
}

TEST(LongboardTest, ScoresRunToNineHundredNinetyNine) {
    struct Case {
        const char* name;
        int64_t value;
        int64_t stored;
        bool posted;
    };
    // Starting from a stored 5.
    const Case cases[] = {
        {"largest", 999, 999, true},
        {"one too many is refused", 1000, 5, false},
        {"far too many is refused", 123456, 5, false},
        {"negative becomes zero", -3, 0, true},
        {"zero", 0, 0, true},
    };
    for (const Case& c : cases) {
        for (const bool home : {true, false}) {
            BoardWorld world;
            world.storage.setHomeScore(5);
            world.storage.setAwayScore(5);
            Longboard board(world.services());
            // The recorder starts after construction, so it counts only what the setter call below
            // posts.
            NotificationRecorder recorder(world.center);
            if (home)
                board.setHomeScore(c.value);
            else
                board.setAwayScore(c.value);
            const Label& label = home ? board.homeScoreLabel() : board.awayScoreLabel();
            const int64_t stored = home ? world.storage.homeScore() : world.storage.awayScore();
            const int64_t field = home ? board.homeScore() : board.awayScore();
            const char* note = home ? VDHomeScoreNotification : VDAwayScoreNotification;
            const std::string what = std::string(c.name) + (home ? " (home)" : " (away)");
            // The store, the board's own score field and the label text must all agree on the
            // expected value.
            EXPECT_EQ(stored, c.stored) << what;
            EXPECT_EQ(field, c.stored) << what;
            EXPECT_EQ(label.text(), QString::number(c.stored)) << what;
            EXPECT_EQ(recorder.named(note).size(), c.posted ? 1u : 0u) << what;
        }
    }
}

// The scores are stored after the board is built, so they only reach the labels through
// updateScoreboardUI; the expected texts are the bare numbers, with no padding to three digits.
TEST(LongboardTest, ARefreshShowsTheStoredScoresPlain) {
    BoardWorld world;
    Longboard board(world.services());
    world.storage.setHomeScore(120);
    world.storage.setAwayScore(9);
    board.updateScoreboardUI();
    EXPECT_EQ(board.homeScoreLabel().text(), "120");
    EXPECT_EQ(board.awayScoreLabel().text(), "9");
}

TEST(LongboardTest, AColourChangeRedrawsBothPanels) {
    BoardWorld world;
    world.storage.setColorAwayTeam("#0000FF");
    world.storage.setColorHomeTeam("#FF0000");
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Longboard>(chain.passThrough, world.services());
    // These two points lie in the away and home colour panels of the strip, in the coordinates
    // backgroundAt samples.
    const QPointF awayPanel(50, 20), homePanel(200, 20);
    expectNear(backgroundAt(*board, awayPanel), QColor(0, 0, 255), "away before");
    expectNear(backgroundAt(*board, homePanel), QColor(255, 0, 0), "home before");

    world.storage.setColorAwayTeam("#00FF00");
    world.storage.setColorHomeTeam("#FFFF00");
    // updateScoreboardImage rereads both team colours from the store and redraws the two panels.
    board->updateScoreboardImage();
    expectNear(backgroundAt(*board, awayPanel), QColor(0, 255, 0), "away after");
    expectNear(backgroundAt(*board, homePanel), QColor(255, 255, 0), "home after");
    // The rest of the strip keeps its fixed colours.
    expectNear(backgroundAt(*board, QPointF(130, 20)), QColor::fromRgbF(0.343f, 0.343f, 0.343f), "score box");
    expectNear(backgroundAt(*board, QPointF(305, 20)), QColor::fromRgbF(0.047f, 0.067f, 0.102f), "mark disc");
}

TEST(LongboardTest, TheFactoryBuildsItForStyleOne) {
    BoardWorld world;
    CaptureChain chain;
    // The board is looked up by its style value rather than constructed, and it must come back
    // already attached.
    auto board = ScoreboardFactory::createBoard(SBStyle::Longboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Longboard");
}

// The blended camera frame of a Longboard on a grey picture.
QImage compositeLongboard(BoardWorld& world, QSize frameSize) {
    // Long team names, three-digit scores and a game type with a period fill every label, so the
    // goldens cover text fitting in the strip.
    world.storage.setHomeTeam("RIVERSIDE ROCKETS");
    world.storage.setAwayTeam("WESTFIELD WILDCATS");
    world.storage.setHomeScore(108);
    world.storage.setAwayScore(123);
    world.storage.setGameType("QTR");
    world.storage.setPeriod(4);
    world.storage.setGameDescription("REGIONAL FINAL");
    world.storage.setColorAwayTeam("004CE1");
    world.storage.setColorHomeTeam("C40202");
    return compositeOnGrey<Longboard>(world, frameSize);
}

TEST(LongboardTest, GoldenPortrait1080p) {
    BoardWorld world;
    // Orientation 1 goes with the tall 1080x1920 frame for the portrait golden; orientation 3
    // below goes with the wide frame.
    world.orientation = 1;
    expectMatchesGolden(compositeLongboard(world, QSize(1080, 1920)), "longboard-1080p-portrait.png");
}

TEST(LongboardTest, GoldenLandscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeLongboard(world, QSize(1920, 1080)), "longboard-1080p-landscape.png");
}

}  // namespace
