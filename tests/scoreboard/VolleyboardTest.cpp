/*
 * Tests the volleyball scoreboard on a BoardWorld fixture: the one-time game type default, the
 * labels it builds and fills from SBStorage, how set scores and scores are clamped, stored and
 * posted, its background colours, factory creation, and golden images in both orientations. Each
 * test makes its own BoardWorld. A Volleyboard reads the store when it is built, so values stored
 * beforehand show at once. Store changes made afterwards show only after updateScoreboardUI or
 * updateScoreboardImage.
 */
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "scoreboard/Volleyboard.h"

#include "BoardTestHelpers.h"
#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using board_test_helpers::backgroundAt;

TEST(VolleyboardTest, FirstCreationSetsTheGameTypeToSetOnce) {
    BoardWorld world;
    // A fresh store starts at "Game".
    EXPECT_EQ(world.storage.gameType(), "Game");
    {
        Volleyboard board(world.services());
        // The first board switches the game type to "Set" and records this under kValuesSetKey.
        EXPECT_EQ(world.storage.gameType(), "Set");
        EXPECT_TRUE(world.boardDefaults.boolForKey(Volleyboard::kValuesSetKey));
        EXPECT_TRUE(board.gameTypeLabel().isHidden());
    }
    // With the key already set, a later board leaves the stored "Match" alone.
    world.storage.setGameType("Match");
    Volleyboard again(world.services());
    EXPECT_EQ(world.storage.gameType(), "Match");
}

TEST(VolleyboardTest, LabelsAreMadeAndFilledFromTheStore) {
    BoardWorld world;
    world.storage.setHomeTeam("Sharks");
    world.storage.setAwayTeam("Falcons");
    world.storage.setHomeScore(21);
    world.storage.setAwayScore(19);
    world.storage.setHomeSetScore(2);
    world.storage.setAwaySetScore(1);
    Volleyboard board(world.services());
    EXPECT_EQ(board.scoreboardName(), "Volleyboard");
    EXPECT_EQ(board.awayLabel().text(), "Falcons");
    EXPECT_EQ(board.homeLabel().text(), "Sharks");
    // Team names use this font and size, unlike the score and set labels below.
    EXPECT_EQ(board.homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board.homeLabel().fontSize(), 30);
    // The shadow survives the name font being replaced.
    EXPECT_EQ(board.homeLabel().shadowColor(), QColor(Qt::black));
    EXPECT_EQ(board.homeLabel().shadowOffset(), QPointF(1, 1));
    EXPECT_EQ(board.homeScoreLabel().text(), "21");
    EXPECT_EQ(board.awayScoreLabel().text(), "19");
    // Scores use size 27 and set scores size 34, which can shrink to fit the width.
    EXPECT_EQ(board.homeScoreLabel().fontSize(), 27);
    EXPECT_EQ(board.homeSetScoreLabel().text(), "2");
    EXPECT_EQ(board.awaySetScoreLabel().text(), "1");
    EXPECT_EQ(board.homeSetScoreLabel().fontName(), "Arial-BoldMT");
    EXPECT_EQ(board.homeSetScoreLabel().fontSize(), 34);
    EXPECT_EQ(board.homeSetScoreLabel().textColor(), QColor(Qt::white));
    EXPECT_TRUE(board.homeSetScoreLabel().adjustsFontSizeToFitWidth());
    for (const Label* shown : {&board.homeLabel(), &board.awayLabel(), &board.homeScoreLabel(),
                               &board.awayScoreLabel(), &board.homeSetScoreLabel(), &board.awaySetScoreLabel()})
        EXPECT_FALSE(shown->isHidden());
    for (const Label* hidden : {&board.gameDescriptionLabel(), &board.gameTypeLabel(), &board.periodLabel()})
        EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(board.hasGameClockLabel());
    // The away row is the top one.
    EXPECT_LT(board.awaySetScoreLabel().frame().y(), board.homeSetScoreLabel().frame().y());
    EXPECT_LT(board.awaySetScoreLabel().frame().x(), board.awayScoreLabel().frame().x());
}

// One change of a set score or score and what it must leave behind.
struct ValueCase {
    const char* name;
    std::function<void(Volleyboard&)> change;
    // Picks the label that should show the new value.
    std::function<const Label&(const Volleyboard&)> label;
    // Reads the store field that should hold the same value.
    std::function<int64_t(const SBStorage&)> stored;
    const char* notification;  // null: nothing is posted
    int64_t expected;          // shown, stored and posted
};
// Gives gtest the case name to print in failure output instead of raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class VolleyboardValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(VolleyboardValueTest, IsShownStoredAndPosted) {
    const ValueCase& c = GetParam();
    BoardWorld world;
    // Every value starts at 7 or 1, so a refused change can be seen leaving 7 in place.
    world.storage.setHomeScore(7);
    world.storage.setAwayScore(7);
    world.storage.setHomeSetScore(1);
    world.storage.setAwaySetScore(1);
    Volleyboard board(world.services());
    // Made after the board, so anything posted while the board was built is not counted.
    NotificationRecorder recorder(world.center);
    c.change(board);
    EXPECT_EQ(c.label(board).text(), QString::number(c.expected));
    EXPECT_EQ(c.stored(world.storage), c.expected);
    if (c.notification) {
        const auto posted = recorder.named(c.notification);
        ASSERT_EQ(posted.size(), 1u);
        // The posted object carries the new value, clamped where needed.
        EXPECT_EQ(posted[0].object.toLongLong(), c.expected);
    } else {
        EXPECT_TRUE(recorder.posted.empty());
    }
}

const Label& homeSet(const Volleyboard& b) { return b.homeSetScoreLabel(); }
const Label& awaySet(const Volleyboard& b) { return b.awaySetScoreLabel(); }
const Label& homePoints(const Volleyboard& b) { return b.homeScoreLabel(); }
const Label& awayPoints(const Volleyboard& b) { return b.awayScoreLabel(); }
int64_t storedHomeSet(const SBStorage& s) { return s.homeSetScore(); }
int64_t storedAwaySet(const SBStorage& s) { return s.awaySetScore(); }
int64_t storedHome(const SBStorage& s) { return s.homeScore(); }
int64_t storedAway(const SBStorage& s) { return s.awayScore(); }

// Negative values become 0. 999 is accepted. 1000 is refused: the label and store keep 7 and
// nothing is posted. Set score changes are expected to post VDHomeFoulsNotification or
// VDAwayFoulsNotification.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolleyboardValueTest,
    ::testing::Values(
        ValueCase{"HomeSetScoreTwo", [](Volleyboard& b) { b.setHomeSetScore(2); }, homeSet, storedHomeSet,
                  VDHomeFoulsNotification, 2},
        ValueCase{"AwaySetScoreThree", [](Volleyboard& b) { b.setAwaySetScore(3); }, awaySet, storedAwaySet,
                  VDAwayFoulsNotification, 3},
        ValueCase{"NegativeSetScoreIsZero", [](Volleyboard& b) { b.setHomeSetScore(-1); }, homeSet, storedHomeSet,
                  VDHomeFoulsNotification, 0},
        ValueCase{"AwayScore25", [](Volleyboard& b) { b.setAwayScore(25); }, awayPoints, storedAway,
                  VDAwayScoreNotification, 25},
        ValueCase{"HomeScore999", [](Volleyboard& b) { b.setHomeScore(999); }, homePoints, storedHome,
                  VDHomeScoreNotification, 999},
        ValueCase{"AwayScore1000IsRefused", [](Volleyboard& b) { b.setAwayScore(1000); }, awayPoints, storedAway,
                  nullptr, 7},
        ValueCase{"HomeScore1000IsRefused", [](Volleyboard& b) { b.setHomeScore(1000); }, homePoints, storedHome,
                  nullptr, 7},
        ValueCase{"NegativeScoreIsZero", [](Volleyboard& b) { b.setHomeScore(-3); }, homePoints, storedHome,
                  VDHomeScoreNotification, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VolleyboardTest, AFullRefreshShowsTheStoredSetScoresAndScores) {
    BoardWorld world;
    Volleyboard board(world.services());
    // The store changes after the board is built, so the labels still show the old values until
    // the refresh below.
    world.storage.setHomeSetScore(2);
    world.storage.setAwaySetScore(3);
    world.storage.setHomeScore(14);
    world.storage.setAwayScore(25);
    board.updateScoreboardUI();
    EXPECT_EQ(board.homeSetScoreLabel().text(), "2");
    EXPECT_EQ(board.awaySetScoreLabel().text(), "3");
    EXPECT_EQ(board.homeScoreLabel().text(), "14");
    EXPECT_EQ(board.awayScoreLabel().text(), "25");
}

TEST(VolleyboardTest, TheBackingIsThreeQuartersOpaqueOtherColourTwo) {
    BoardWorld world;
    world.storage.setOtherColor2("#FFFFFF");
    Volleyboard board(world.services());
    // Below the home band, where only the backing is drawn.
    const QColor backing = backgroundAt(board.createBackgroundImage(), QPointF(100, 96));
    // Three quarters of 255 is 191.25, so 191 is expected, within 1 for rounding.
    EXPECT_NEAR(backing.alpha(), 191, 1);
    EXPECT_EQ(backing.rgb(), QColor(Qt::white).rgb());
}

TEST(VolleyboardTest, CellsBandsAndBackingTakeTheirColours) {
    BoardWorld world;
    world.storage.setColorAwayTeam("#FF0000");
    world.storage.setColorHomeTeam("#0000FF");
    world.storage.setOtherColor1("#00FF00");
    Volleyboard board(world.services());
    const QImage background = board.createBackgroundImage();
    // Inside the top band the away colour shows, and in the lower band the home colour.
    EXPECT_EQ(backgroundAt(background, QPointF(120, 30)).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(backgroundAt(background, QPointF(120, 70)).rgb(), QColor(Qt::blue).rgb());
    // The set cells show right of the bands, the score cells right of them.
    for (const QPointF cell : {QPointF(252, 30), QPointF(252, 70), QPointF(300, 30), QPointF(300, 70)})
        EXPECT_EQ(backgroundAt(background, cell).rgb(), QColor(Qt::green).rgb()) << cell.x() << ", " << cell.y();

    // Changing the store alone doesn't repaint; updateScoreboardImage rebuilds the background from
    // the new colour.
    world.storage.setOtherColor1("#FFFF00");
    board.updateScoreboardImage();
    const QImage repainted = board.createBackgroundImage();
    for (const QPointF cell : {QPointF(252, 30), QPointF(252, 70), QPointF(300, 30), QPointF(300, 70)})
        EXPECT_EQ(backgroundAt(repainted, cell).rgb(), QColor(Qt::yellow).rgb()) << cell.x() << ", " << cell.y();
}

TEST(VolleyboardTest, TheFactoryBuildsItForItsStyle) {
    BoardWorld world;
    CaptureChain chain;
    // The pass-through capture chain lets the factory attach the board without other processing.
    auto board = ScoreboardFactory::createBoard(SBStyle::Volleyboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Volleyboard");
}

// The blended camera frame of a volleyball board on a grey picture.
QImage compositeVolleyboard(BoardWorld& world, QSize frameSize) {
    // Long team names and three-digit scores test how the golden images lay out text under strain.
    world.storage.setStyle(SBStyle::Volleyboard);
    world.storage.setColorAwayTeam("F15A24");
    world.storage.setColorHomeTeam("29ABE2");
    world.storage.setHomeTeam("Copenhagen Volleyball Academy");
    world.storage.setAwayTeam("Northern Lights Spikers");
    world.storage.setHomeScore(128);
    world.storage.setAwayScore(107);
    world.storage.setHomeSetScore(2);
    world.storage.setAwaySetScore(1);
    // Blends the board onto a grey frame of the given size.
    return compositeOnGrey<Volleyboard>(world, frameSize);
}

TEST(VolleyboardTest, GoldenPortrait1080p) {
    BoardWorld world;
    // Orientation 1 is paired with the portrait frame size here, and 3 with the landscape size
    // below.
    world.orientation = 1;
    expectMatchesGolden(compositeVolleyboard(world, QSize(1080, 1920)), "volleyboard-1080p-portrait.png");
}

TEST(VolleyboardTest, GoldenLandscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeVolleyboard(world, QSize(1920, 1080)), "volleyboard-1080p-landscape.png");
}

}  // namespace
