/*
 * Tests Tennisboard's point handling and appearance against the store of a BoardWorld. Three
 * parameterised suites drive single point steps, both points at once, and the single-point
 * setters. Each compares the two point labels, read together by pointsShown as "away|home", with
 * the stored points and set scores. With tennis scoring on, points show as 0, 15, 30, 40 or AD,
 * and a won game clears both points and adds one to the winner's set score. Further tests check
 * label styling from the store, stored points on creation and refresh, the redraw after a point
 * step, background colours, the factory, and two golden composites.
 */
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "scoreboard/Tennisboard.h"

#include "BoardTestHelpers.h"
#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The two point labels as "away|home".
std::string pointsShown(const Tennisboard& board) {
    return (board.awayScoreLabel().text() + "|" + board.homeScoreLabel().text()).toStdString();
}

using board_test_helpers::backgroundAt;

// A game played by point steps: "A+" is a point for away, "H-" takes one back from home.
struct PointSequence {
    const char* name;
    int64_t awayStart, homeStart;
    std::vector<std::pair<const char*, const char*>> steps;  // step, labels after it
    int64_t awayPoints, homePoints;                          // stored at the end
    int64_t awaySets, homeSets;                              // set scores at the end, from 6 and 6
};
void PrintTo(const PointSequence& c, std::ostream* os) { *os << c.name; }

class TennisboardPointTest : public ::testing::TestWithParam<PointSequence> {};

TEST_P(TennisboardPointTest, StepsThroughTheGame) {
    const PointSequence& c = GetParam();
    BoardWorld world;
    // The camera screen steps points only with tennis scoring on.
    world.storage.setTennisScoring(true);
    world.storage.setAwayScore(c.awayStart);
    world.storage.setHomeScore(c.homeStart);
    world.storage.setAwaySetScore(6);
    world.storage.setHomeSetScore(6);
    world.storage.setAwayMatchScore(1);
    world.storage.setHomeMatchScore(1);
    Tennisboard board(world.services());
    for (const auto& [step, labels] : c.steps) {
        const std::string s = step;
        // s[1] == '+' means a point won and s[0] == 'H' means home, so "H-" calls
        // changeScore(false, true).
        board.changeScore(s[1] == '+', s[0] == 'H');
        EXPECT_EQ(pointsShown(board), labels) << "after " << s;
    }
    EXPECT_EQ(board.awayScore(), c.awayPoints);
    EXPECT_EQ(board.homeScore(), c.homePoints);
    EXPECT_EQ(world.storage.awayScore(), c.awayPoints);
    EXPECT_EQ(world.storage.homeScore(), c.homePoints);
    EXPECT_EQ(board.awaySetScore(), c.awaySets);
    EXPECT_EQ(board.homeSetScore(), c.homeSets);
    EXPECT_EQ(board.awaySetScoreLabel().text(), QString::number(c.awaySets));
    EXPECT_EQ(board.homeSetScoreLabel().text(), QString::number(c.homeSets));
    // Nothing closes a set or a match by itself.
    EXPECT_EQ(board.awayMatchScore(), 1);
    EXPECT_EQ(board.homeMatchScore(), 1);
}

// An advantage shows AD on the leading side and an empty label on the other. Sets start at 6 all,
// so a won game gives the winner 7, and match scores stay at 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TennisboardPointTest,
    ::testing::Values(
        PointSequence{"AwayWinsToLove", 0, 0, {{"A+", "15|0"}, {"A+", "30|0"}, {"A+", "40|0"}, {"A+", "0|0"}},
                      0, 0, 7, 6},
        PointSequence{"HomeWinsFrom30All", 30, 30, {{"H+", "30|40"}, {"H+", "0|0"}}, 0, 0, 6, 7},
        PointSequence{"AdvantageHomeThenDeuce", 40, 40, {{"H+", "|AD"}, {"A+", "40|40"}}, 40, 40, 6, 6},
        PointSequence{"AdvantageAwayThenDeuce", 40, 40, {{"A+", "AD|"}, {"H+", "40|40"}}, 40, 40, 6, 6},
        PointSequence{"AdvantageThenGameForHome", 40, 40, {{"H+", "|AD"}, {"H+", "0|0"}}, 0, 0, 6, 7},
        PointSequence{"DeuceTwiceThenGameForAway", 40, 40,
                      {{"A+", "AD|"}, {"H+", "40|40"}, {"H+", "|AD"}, {"A+", "40|40"}, {"A+", "AD|"}, {"A+", "0|0"}},
                      0, 0, 7, 6},
        PointSequence{"FortyToLoveNeedsOneMore", 40, 30, {{"A+", "0|0"}}, 0, 0, 7, 6},
        PointSequence{"DownFromAdvantageIsDeuce", 40, 50, {{"H-", "40|40"}}, 40, 40, 6, 6},
        PointSequence{"DownStepsToZeroAndStays", 40, 0, {{"A-", "30|0"}, {"A-", "15|0"}, {"A-", "0|0"}, {"A-", "0|0"}},
                      0, 0, 6, 6},
        PointSequence{"DownNeverUndoesAGame", 40, 0, {{"A+", "0|0"}, {"A-", "0|0"}}, 0, 0, 7, 6},
        // Points counted in ones before tennis scoring was switched on step from the
        // tennis state they show, and never stick below the highest points.
        PointSequence{"CountedAdvantageNear99WinsTheGame", 95, 90, {{"A+", "0|0"}}, 0, 0, 7, 6},
        PointSequence{"CountedAdvantageNear99LostIsDeuce", 95, 90, {{"H+", "40|40"}, {"H+", "|AD"}}, 40, 50, 6, 6},
        PointSequence{"CountedEqualNear99IsDeuce", 99, 99, {{"H+", "|AD"}, {"H+", "0|0"}}, 0, 0, 6, 7},
        PointSequence{"CountedLeadNear99WinsTheGame", 99, 70, {{"A+", "0|0"}}, 0, 0, 7, 6},
        PointSequence{"CountedAdvantageStepsDown", 92, 97, {{"H-", "40|40"}}, 40, 40, 6, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Both points at once, as the remote link sends them.
struct BothPointsCase {
    const char* name;
    int64_t home, away;
    const char* labels;  // "away|home"
    int64_t awayPoints, homePoints, awaySets, homeSets;
    bool tennisScoring = true;  // off: the points are plain counts
};
void PrintTo(const BothPointsCase& c, std::ostream* os) { *os << c.name; }

class TennisboardBothPointsTest : public ::testing::TestWithParam<BothPointsCase> {};

TEST_P(TennisboardBothPointsTest, AreResolvedAsAGameInProgress) {
    const BothPointsCase& c = GetParam();
    BoardWorld world;
    world.storage.setTennisScoring(c.tennisScoring);
    world.storage.setAwaySetScore(2);
    world.storage.setHomeSetScore(2);
    Tennisboard board(world.services());
    // The home value comes first and the away value second, while the labels read away|home: 30,
    // 15 shows "15|30".
    board.setHomeScore(c.home, c.away);
    EXPECT_EQ(pointsShown(board), c.labels);
    // A refresh reads the store again, so the same labels after it show that the resolved points
    // were stored too.
    board.updateScoreboardUI();
    EXPECT_EQ(pointsShown(board), c.labels) << "after a refresh";
    EXPECT_EQ(board.awayScore(), c.awayPoints);
    EXPECT_EQ(board.homeScore(), c.homePoints);
    EXPECT_EQ(board.awaySetScore(), c.awaySets);
    EXPECT_EQ(board.homeSetScore(), c.homeSets);
}

// With scoring on, 45 to 30 is a home advantage keeping 45 and 30, 50 all is deuce, 100 to 0 is a
// home game, and 60 to 40 an away game. With it off, the values are plain counts, and a home 100
// is refused, leaving 7 to 0.
INSTANTIATE_TEST_SUITE_P(Cases, TennisboardBothPointsTest,
                         ::testing::Values(BothPointsCase{"Plain", 30, 15, "15|30", 15, 30, 2, 2},
                                           BothPointsCase{"AdvantageHomeKeepsOddValues", 45, 30, "|AD", 30, 45, 2, 2},
                                           BothPointsCase{"EqualPastFortyIsDeuce", 50, 50, "40|40", 40, 40, 2, 2},
                                           BothPointsCase{"HundredForHomeIsAGame", 100, 0, "0|0", 0, 0, 2, 3},
                                           BothPointsCase{"LeadOfTwentyIsAGameForAway", 40, 60, "0|0", 0, 0, 3, 2},
                                           BothPointsCase{"OffKeepsAPlainLead", 45, 30, "30|45", 30, 45, 2, 2, false},
                                           BothPointsCase{"OffKeepsEqualPointsPastForty", 50, 50, "50|50", 50, 50, 2,
                                                          2, false},
                                           BothPointsCase{"OffKeepsALeadOfTwenty", 40, 60, "60|40", 60, 40, 2, 2, false},
                                           BothPointsCase{"OffKeepsPointsNear99", 98, 99, "99|98", 99, 98, 2, 2, false},
                                           BothPointsCase{"OffRefusesAHundred", 100, 7, "7|0", 7, 0, 2, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A single points setter: 0 to 99, anything else changes nothing.
struct SingleCase {
    const char* name;
    int64_t value;
    int64_t kept;
    bool posted;
};
void PrintTo(const SingleCase& c, std::ostream* os) { *os << c.name; }

class TennisboardSingleTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(TennisboardSingleTest, KeepsZeroTo99) {
    const SingleCase& c = GetParam();
    for (const bool home : {true, false}) {
        SCOPED_TRACE(home ? "home" : "away");
        BoardWorld world;
        // Both sides start at 15, so a refused value can be seen to leave 15 in place.
        world.storage.setHomeScore(15);
        world.storage.setAwayScore(15);
        Tennisboard board(world.services());
        // The recorder is made after the board, so construction's posts are not counted; one post
        // is expected per accepted value.
        NotificationRecorder recorder(world.center);
        if (home)
            board.setHomeScore(c.value);
        else
            board.setAwayScore(c.value);
        EXPECT_EQ(home ? board.homeScore() : board.awayScore(), c.kept);
        EXPECT_EQ(home ? world.storage.homeScore() : world.storage.awayScore(), c.kept);
        EXPECT_EQ((home ? board.homeScoreLabel() : board.awayScoreLabel()).text(), QString::number(c.kept));
        EXPECT_EQ(recorder.posted.size(), c.posted ? 1u : 0u);
    }
}

// 0 and 99 are the bounds kept; 100 and -1 leave 15 and post nothing.
INSTANTIATE_TEST_SUITE_P(Cases, TennisboardSingleTest,
                         ::testing::Values(SingleCase{"Zero", 0, 0, true}, SingleCase{"Highest", 99, 99, true},
                                           SingleCase{"Hundred", 100, 15, false},
                                           SingleCase{"MinusOne", -1, 15, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TennisboardTest, LabelsAreMadeAndFilledFromTheStore) {
    BoardWorld world;
    world.storage.setHomeTeam("Nadia Petrova");
    world.storage.setAwayTeam("Lena Holm");
    world.storage.setHomeSetScore(4);
    world.storage.setAwaySetScore(5);
    world.storage.setHomeMatchScore(1);
    world.storage.setAwayMatchScore(0);
    world.storage.setColorHomeTeam("#54008A");
    Tennisboard board(world.services());
    EXPECT_EQ(board.scoreboardName(), "Tennisboard");
    EXPECT_EQ(board.homeLabel().text(), "Nadia Petrova");
    EXPECT_EQ(board.homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board.homeLabel().fontSize(), 22);
    // Only the horizontal bits are compared, so the vertical alignment is left free.
    EXPECT_EQ(board.homeLabel().textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(board.homeLabel().textColor(), QColor(0x54, 0x00, 0x8A));
    EXPECT_EQ(board.homeScoreLabel().fontName(), "AvenirNextCondensed-Bold");
    EXPECT_EQ(board.homeScoreLabel().fontSize(), 25);
    EXPECT_EQ(board.homeScoreLabel().textColor(), QColor(0x54, 0x00, 0x8A));
    EXPECT_EQ(board.homeSetScoreLabel().text(), "4");
    EXPECT_EQ(board.awaySetScoreLabel().text(), "5");
    EXPECT_EQ(board.homeMatchScoreLabel().text(), "1");
    EXPECT_EQ(board.awayMatchScoreLabel().text(), "0");
    // The home set and match labels use white text whatever the home colour.
    for (const Label* white : {&board.homeSetScoreLabel(), &board.homeMatchScoreLabel()}) {
        EXPECT_EQ(white->fontName(), "Avenir-Heavy");
        EXPECT_EQ(white->fontSize(), 24);
        EXPECT_EQ(white->textColor(), QColor(Qt::white));
        EXPECT_FALSE(white->isHidden());
    }
    for (const Label* hidden : {&board.gameDescriptionLabel(), &board.gameTypeLabel(), &board.periodLabel()})
        EXPECT_TRUE(hidden->isHidden());
    // No first-run game type.
    EXPECT_EQ(world.storage.gameType(), "Game");
}

// Points in the store, shown when the board is made and again after a refresh from the
// store: an advantage with tennis scoring on, plain counts with it off.
TEST(TennisboardTest, StoredPointsFollowTheSwitchOnCreationAndRefresh) {
    struct Case {
        const char* what;
        bool tennisScoring;
        int64_t away, home;
        const char* shown;
    };
    const Case cases[] = {
        {"on: advantage home", true, 40, 50, "|AD"},
        {"on: advantage away", true, 50, 40, "AD|"},
        {"on: deuce past 40", true, 60, 60, "60|60"},
        {"on: plain", true, 30, 15, "30|15"},
        {"off: 50 to 40", false, 40, 50, "40|50"},
        {"off: 41 to 40", false, 41, 40, "41|40"},
        {"off: 97 to 99", false, 97, 99, "97|99"},
        {"off: plain", false, 30, 15, "30|15"},
    };
    // Each case is checked on creation, after a refresh, and after a second refresh, so a refresh
    // must not step the shown points any further.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWorld world;
        world.storage.setTennisScoring(c.tennisScoring);
        world.storage.setHomeScore(c.home);
        world.storage.setAwayScore(c.away);
        Tennisboard board(world.services());
        EXPECT_EQ(pointsShown(board), c.shown) << "on creation";
        // Zeroing through the board first means the refresh has to read the store to show the case
        // again.
        board.setHomeScore(0);
        board.setAwayScore(0);
        world.storage.setHomeScore(c.home);
        world.storage.setAwayScore(c.away);
        board.updateScoreboardUI();
        EXPECT_EQ(pointsShown(board), c.shown) << "after a refresh";
        board.updateScoreboardUI();
        EXPECT_EQ(pointsShown(board), c.shown) << "after a second refresh";
    }
}

TEST(TennisboardTest, APointStepRedrawsAfterTheCurrentEvent) {
    BoardWorld world;
    CaptureChain chain;
    // The board is attached to a capture chain so its renders can be counted.
    auto board = ScoreboardBase::createWithFilter<Tennisboard>(chain.passThrough, world.services());
    world.settle(*board);
    const int64_t renders = board->renderCount();
    ASSERT_FALSE(board->dynamicElement()->hasPendingDisplay());

    // A home point from 0 shows 15 at once, but no display is pending yet.
    board->changeScore(true, true);
    EXPECT_EQ(pointsShown(*board), "0|15");
    EXPECT_FALSE(board->dynamicElement()->hasPendingDisplay());
    world.scheduler.advance(0);
    world.scheduler.advance(1.0);
    // Exactly one render follows once the scheduler has run the queued work.
    EXPECT_EQ(board->renderCount(), renders + 1);
}

TEST(TennisboardTest, TheHomeColourRepaintsTheSetColumnAndRecoloursNamesAndPoints) {
    BoardWorld world;
    world.storage.setColorAwayTeam("#00703C");
    world.storage.setColorHomeTeam("#0000FF");
    world.storage.setOtherColor1("#FFFFFF");
    Tennisboard board(world.services());
    QImage background = board.createBackgroundImage();
    // backgroundAt samples the background at board coordinates. The set column takes the home
    // colour, the point column and name panel the first other colour, and the match scores the
    // away colour.
    EXPECT_EQ(backgroundAt(background, QPointF(245, 20)).rgb(), QColor(Qt::blue).rgb());  // set column
    EXPECT_EQ(backgroundAt(background, QPointF(285, 50)).rgb(), QColor(Qt::white).rgb());  // point column
    EXPECT_EQ(backgroundAt(background, QPointF(100, 20)).rgb(), QColor(Qt::white).rgb());  // name panel
    EXPECT_EQ(backgroundAt(background, QPointF(209, 50)).rgb(), QColor(0x00, 0x70, 0x3C).rgb());  // match scores

    world.storage.setColorHomeTeam("#FF0000");
    // After the home colour changes, updating the image repaints the set column and recolours
    // names and points, while the set score text stays white.
    board.updateScoreboardImage();
    background = board.createBackgroundImage();
    EXPECT_EQ(backgroundAt(background, QPointF(245, 20)).rgb(), QColor(Qt::red).rgb());
    for (const Label* label : {&board.awayLabel(), &board.homeLabel(), &board.awayScoreLabel(), &board.homeScoreLabel()})
        EXPECT_EQ(label->textColor(), QColor(Qt::red));
    EXPECT_EQ(board.homeSetScoreLabel().textColor(), QColor(Qt::white));
}

TEST(TennisboardTest, TheFactoryBuildsItForItsStyle) {
    BoardWorld world;
    CaptureChain chain;
    auto board = ScoreboardFactory::createBoard(SBStyle::Tennisboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    // The factory attaches the board it builds for the Tennisboard style.
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Tennisboard");
}

// The blended camera frame of a tennis board on a grey picture.
QImage compositeTennisboard(BoardWorld& world, QSize frameSize) {
    world.storage.setStyle(SBStyle::Tennisboard);
    world.storage.setColorAwayTeam("00703C");
    world.storage.setColorHomeTeam("54008A");
    world.storage.setOtherColor1("FFFFFF");
    world.storage.setOtherColor2("000000");
    world.storage.setHomeTeam("Alexandra Montgomery-Fairweather");
    world.storage.setAwayTeam("Maximilian von Hohenberg");
    // 99 all and long names push the layout to its limits in the golden pictures.
    world.storage.setHomeScore(99);
    world.storage.setAwayScore(99);
    world.storage.setHomeSetScore(6);
    world.storage.setAwaySetScore(7);
    world.storage.setHomeMatchScore(1);
    world.storage.setAwayMatchScore(2);
    return compositeOnGrey<Tennisboard>(world, frameSize);
}

TEST(TennisboardTest, GoldenPortrait1080p) {
    BoardWorld world;
    world.orientation = 1;
    // The composite is compared with a stored golden image, so a change of layout, font or colour
    // shows up as a mismatch.
    expectMatchesGolden(compositeTennisboard(world, QSize(1080, 1920)), "tennisboard-1080p-portrait.png");
}

TEST(TennisboardTest, GoldenLandscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeTennisboard(world, QSize(1920, 1080)), "tennisboard-1080p-landscape.png");
}

}  // namespace
