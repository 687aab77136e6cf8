/*
 * Checks the football board Soccerboard against a BoardWorld whose style is set to the football
 * board. Covered are the one-time game type default on first creation, labels filled from
 * SBStorage, the period line for each game type, clock switch and period, the 0 to 999 score
 * range, and how the strip under the bar is split between the period label and the game clock,
 * both before and after scaling. Also covered are background pixels (top tab, team colours),
 * factory creation, creation under another style, and two golden images. Parameterized suites use
 * PrintTo and a name generator so each case is reported under its own name.
 */
#include "scoreboard/ClockLabelView.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "scoreboard/Soccerboard.h"

#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A world whose stored style is the football board, so boards get their game clock.
struct SoccerWorld : BoardWorld {
    // The style is stored before any board is built; a board made under another style gets no game
    // clock.
    SoccerWorld() { storage.setStyle(SBStyle::Soccerboard); }
};

// Opaque enough to count as drawn, at a point in design units of a background image.
bool drawnAt(const QImage& background, QPointF design) {
    // Design units are converted to pixels with the image's devicePixelRatio, and an alpha above
    // 100 of 255 counts as drawn.
    const QPointF pixel = design * background.devicePixelRatio();
    return qAlpha(background.pixel(pixel.toPoint())) > 100;
}

// The first board writes "Half" as the game type and sets kValuesSetKey in boardDefaults; a later
// board sees the key and leaves a changed type alone.
TEST(SoccerboardTest, FirstCreationSetsTheGameTypeToHalfOnce) {
    SoccerWorld world;
    EXPECT_EQ(world.storage.gameType(), "Game");
    {
        Soccerboard board(world.services());
        EXPECT_EQ(world.storage.gameType(), "Half");
        EXPECT_TRUE(world.boardDefaults.boolForKey(Soccerboard::kValuesSetKey));
    }
    // Changed after the key is set, so the second construction must keep "Period".
    world.storage.setGameType("Period");
    Soccerboard again(world.services());
    EXPECT_EQ(world.storage.gameType(), "Period");
}

// Every label is filled from the store when the board is built; the clock time 754 reads "12:34"
// in "m:ss" (12 × 60 + 34), and score labels may shrink to a quarter of their size to fit.
TEST(SoccerboardTest, LabelsAreMadeAndFilledFromTheStore) {
    SoccerWorld world;
    world.storage.setHomeTeam("Rovers");
    world.storage.setAwayTeam("United");
    world.storage.setHomeScore(3);
    world.storage.setAwayScore(12);
    world.storage.setGameDescription("Cup Final");
    world.storage.setGameClockTime(754);
    Soccerboard board(world.services());
    EXPECT_EQ(board.scoreboardName(), "Soccerboard");
    EXPECT_EQ(board.homeLabel().text(), "Rovers");
    EXPECT_EQ(board.awayLabel().text(), "United");
    EXPECT_EQ(board.homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board.homeLabel().fontSize(), 36);
    EXPECT_EQ(board.homeLabel().textColor(), QColor(Qt::white));
    EXPECT_EQ(board.homeScoreLabel().text(), "3");
    EXPECT_EQ(board.awayScoreLabel().text(), "12");
    EXPECT_EQ(board.homeScoreLabel().fontName(), "AvenirNext-Bold");
    EXPECT_EQ(board.homeScoreLabel().textColor(), QColor(Qt::black));
    EXPECT_TRUE(board.homeScoreLabel().adjustsFontSizeToFitWidth());
    EXPECT_DOUBLE_EQ(board.homeScoreLabel().minimumScaleFactor(), 0.25);
    EXPECT_EQ(board.gameDescriptionLabel().text(), "Cup Final");
    EXPECT_FALSE(board.gameDescriptionLabel().isHidden());
    EXPECT_EQ(board.gameTypeLabel().text(), "Half");
    // The game type label carries "Half" but is hidden.
    EXPECT_TRUE(board.gameTypeLabel().isHidden());
    ASSERT_TRUE(board.hasGameClockLabel());
    EXPECT_EQ(board.gameClockLabel().timeFormat(), "m:ss");
    EXPECT_EQ(board.gameClockView()->text(), "12:34");
    EXPECT_EQ(board.gameClockView()->fontName(), "AvenirNext-Bold");
    EXPECT_EQ(board.gameClockView()->fontSize(), 17);
    EXPECT_EQ(board.gameClockView()->textColor(), QColor(Qt::white));
    EXPECT_EQ(board.gameClockView()->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// The period line for each game type, clock switch and period.
struct SoccerPeriodCase {
    // Used as the test name and in printed failures.
    const char* name;
    const char* gameType;
    bool clock;
    int64_t period;
    const char* shown;  // null: the label keeps its text and nothing is posted
};
void PrintTo(const SoccerPeriodCase& c, std::ostream* os) { *os << c.name; }

class SoccerboardPeriodTest : public ::testing::TestWithParam<SoccerPeriodCase> {};

// The period label is preset to "before" so a case that must not touch the line can be detected.
// Storage and the game type label are both filled after construction, and setPeriodLabelText()
// with no argument is expected to rebuild the line and post the stored period as a number.
TEST_P(SoccerboardPeriodTest, ThePeriodLineReads) {
    const SoccerPeriodCase& c = GetParam();
    SoccerWorld world;
    Soccerboard board(world.services());
    board.periodLabel().setText("before");
    world.storage.setGameType(c.gameType);
    world.storage.setShowGameClock(c.clock);
    world.storage.setPeriod(c.period);
    board.gameTypeLabel().setText(c.gameType);
    NotificationRecorder recorder(world.center);
    board.setPeriodLabelText();
    EXPECT_EQ(board.periodLabel().text(), c.shown ? c.shown : "before");
    const auto posted = recorder.named(VDPeriodNotification);
    if (c.shown) {
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].object.toLongLong(), c.period);
    } else {
        EXPECT_TRUE(posted.empty());
    }
}

// Without the clock the line reads ordinal plus game type ("2nd Half"), with it only the ordinal
// ("2nd"); period 0 shows the game type alone, and an empty game type leaves the line unchanged
// with no post.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoccerboardPeriodTest,
    ::testing::Values(SoccerPeriodCase{"SecondHalfWithoutClock", "Half", false, 2, "2nd Half"},
                      SoccerPeriodCase{"SecondWithClock", "Half", true, 2, "2nd"},
                      SoccerPeriodCase{"EleventhWithoutClock", "Period", false, 11, "11th Period"},
                      SoccerPeriodCase{"TwentyFirstWithClock", "Half", true, 21, "21st"},
                      SoccerPeriodCase{"PeriodZeroWithoutClock", "Half", false, 0, "Half"},
                      SoccerPeriodCase{"PeriodZeroWithClock", "Half", true, 0, "Half"},
                      SoccerPeriodCase{"NoGameTypeLeavesTheLine", "", false, 2, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Both updateScoreboardUI and updateScoreboard rebuild the period line from storage: period 2
// gives "2nd Half", then 3 gives "3rd Half".
TEST(SoccerboardTest, AFullRefreshRebuildsThePeriodLineFromTheStore) {
    SoccerWorld world;
    Soccerboard board(world.services());
    world.storage.setShowGameClock(false);
    world.storage.setPeriod(2);
    board.updateScoreboardUI();
    EXPECT_EQ(board.periodLabel().text(), "2nd Half");
    world.storage.setPeriod(3);
    board.updateScoreboard();
    EXPECT_EQ(board.periodLabel().text(), "3rd Half");
}

// What a score setter leaves behind.
struct SoccerScoreCase {
    const char* name;
    int64_t value;
    int64_t kept;
    bool posted;
};
void PrintTo(const SoccerScoreCase& c, std::ostream* os) { *os << c.name; }

class SoccerboardScoreTest : public ::testing::TestWithParam<SoccerScoreCase> {};

// Both sides start at a stored 7. Values up to 999 are kept and posted, 1000 and above are
// rejected, keeping 7 with no post, and negatives become 0 and are posted; the label shows the
// plain number with no padding.
TEST_P(SoccerboardScoreTest, BothScoreSettersKeepZeroTo999) {
    const SoccerScoreCase& c = GetParam();
    for (const bool home : {true, false}) {
        SCOPED_TRACE(home ? "home" : "away");
        SoccerWorld world;
        world.storage.setHomeScore(7);
        world.storage.setAwayScore(7);
        Soccerboard board(world.services());
        NotificationRecorder recorder(world.center);
        if (home)
            board.setHomeScore(c.value);
        else
            board.setAwayScore(c.value);
        EXPECT_EQ(home ? board.homeScore() : board.awayScore(), c.kept);
        EXPECT_EQ(home ? world.storage.homeScore() : world.storage.awayScore(), c.kept);
        EXPECT_EQ((home ? board.homeScoreLabel() : board.awayScoreLabel()).text(), QString::number(c.kept));
        EXPECT_EQ(recorder.named(home ? VDHomeScoreNotification : VDAwayScoreNotification).size(), c.posted ? 1u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SoccerboardScoreTest,
                         ::testing::Values(SoccerScoreCase{"Highest", 999, 999, true},
                                           SoccerScoreCase{"Thousand", 1000, 7, false},
                                           SoccerScoreCase{"FarAbove", 123456, 7, false},
                                           SoccerScoreCase{"Zero", 0, 0, true},
                                           SoccerScoreCase{"NegativeBecomesZero", -4, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// How the strip under the bar is shared between the period line and the clock.
struct StripCase {
    const char* name;
    const char* gameType;
    bool clock;
    // Whether the period label should be visible; the game clock's visibility follows the clock
    // flag.
    bool periodShown;
    double periodWidth;  // design units; 0: the frame stays as made
    double clockOffset;  // from the period label's left edge, design units
    double clockWidth;   // 0: the frame stays as made
};
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

// The strip is 170 design units wide: both shown gives 85 each with the clock starting 85 in; the
// period alone takes all 170; the clock alone starts at the period's left edge and takes 170. With
// neither shown, both frames keep their made widths, leaving the clock at its made offset of 85.
const StripCase kStripCases[] = {
    {"PeriodAndClockShareIt", "Half", true, true, 85, 85, 85},
    {"PeriodAloneFillsIt", "Half", false, true, 170, 85, 0},
    {"ClockAloneFillsIt", "", true, false, 0, 0, 170},
    {"NeitherLeavesTheFrames", "", false, false, 0, 85, 0},
};

// Both labels must keep the period frame's y and height, and the clock is placed relative to the
// period's x; widths of 0 in the case mean the captured frame width is kept. Expected design units
// are multiplied by scale, with a tolerance of 1e-6.
void expectStrip(const Soccerboard& board, const StripCase& c, const QRectF& period, const QRectF& clock,
                 double scale) {
    const Label& periodLabel = board.periodLabel();
    const Label& clockView = *board.gameClockView();
    EXPECT_EQ(periodLabel.isHidden(), !c.periodShown);
    EXPECT_EQ(clockView.isHidden(), !c.clock);
    const QRectF p = periodLabel.frame(), k = clockView.frame();
    EXPECT_NEAR(p.x(), period.x(), 1e-6);
    EXPECT_NEAR(p.y(), period.y(), 1e-6);
    EXPECT_NEAR(p.height(), period.height(), 1e-6);
    EXPECT_NEAR(p.width(), c.periodWidth ? c.periodWidth * scale : period.width(), 1e-6);
    EXPECT_NEAR(k.x(), period.x() + c.clockOffset * scale, 1e-6);
    EXPECT_NEAR(k.y(), period.y(), 1e-6);
    EXPECT_NEAR(k.height(), period.height(), 1e-6);
    EXPECT_NEAR(k.width(), c.clockWidth ? c.clockWidth * scale : clock.width(), 1e-6);
}

class SoccerboardStripTest : public ::testing::TestWithParam<StripCase> {};

// Frames are captured after the storage change but before createBackgroundImage, so the layout
// checked afterwards is the one that call applies. The strip's middle, at (250, 90), should be
// drawn whenever either label is shown.
TEST_P(SoccerboardStripTest, BeforeScaling) {
    const StripCase& c = GetParam();
    SoccerWorld world;
    Soccerboard board(world.services());
    world.storage.setGameType(c.gameType);
    world.storage.setShowGameClock(c.clock);
    const QRectF period = board.periodLabel().frame();
    const QRectF clock = board.gameClockView()->frame();
    const QImage background = board.createBackgroundImage();
    expectStrip(board, c, period, clock, 1.0);
    EXPECT_EQ(drawnAt(background, QPointF(250, 90)), c.periodShown || c.clock);
}

// Scales the board onto the canvas first, then changes storage and calls updateScoreboardImage,
// which is expected to lay the strip out again in scaled units.
TEST_P(SoccerboardStripTest, AfterScalingOntoTheCanvas) {
    const StripCase& c = GetParam();
    SoccerWorld world;
    // Made with an empty strip, so scaling leaves both frames as made.
    world.storage.setGameType("");
    world.storage.setShowGameClock(false);
    // Marks the first-creation values as set, so construction does not overwrite the empty game
    // type with "Half".
    world.boardDefaults.setBool(Soccerboard::kValuesSetKey, true);
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Soccerboard>(chain.passThrough, world.services());
    ASSERT_TRUE(board->labelsHaveBeenScaled());
    const double scale = board->scaleFactor();
    ASSERT_GT(scale, 1.5);
    const QRectF period = board->periodLabel().frame();
    const QRectF clock = board->gameClockView()->frame();
    // The period frame as made is 85 units, scaled; the expectations below are measured from it.
    ASSERT_NEAR(period.width(), 85 * scale, 1e-6);

    world.storage.setGameType(c.gameType);
    world.storage.setShowGameClock(c.clock);
    board->updateScoreboardImage();
    expectStrip(*board, c, period, clock, scale);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SoccerboardStripTest, ::testing::ValuesIn(kStripCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The top tab at (200, 10) is drawn only when the description label has text, and it appears once
// the text is set and the background is made again.
TEST(SoccerboardTest, TheTopTabIsDrawnOnlyUnderADescription) {
    SoccerWorld world;
    world.storage.setGameDescription("");
    Soccerboard board(world.services());
    EXPECT_FALSE(drawnAt(board.createBackgroundImage(), QPointF(200, 10)));
    board.gameDescriptionLabel().setText("Cup Final");
    EXPECT_TRUE(drawnAt(board.createBackgroundImage(), QPointF(200, 10)));
}

// The away colour fills the left tab at (10, 50) and the home colour the right tab at (600, 50);
// after a stored colour change, updateScoreboardImage makes the next background use the new
// colour.
TEST(SoccerboardTest, TheTeamTabsTakeTheTeamColoursOfTheStore) {
    SoccerWorld world;
    world.storage.setColorAwayTeam("#FF0000");
    world.storage.setColorHomeTeam("#0000FF");
    Soccerboard board(world.services());
    const QImage background = board.createBackgroundImage();
    const qreal r = background.devicePixelRatio();
    EXPECT_EQ(QColor(background.pixel((QPointF(10, 50) * r).toPoint())).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(QColor(background.pixel((QPointF(600, 50) * r).toPoint())).rgb(), QColor(Qt::blue).rgb());
    world.storage.setColorHomeTeam("#00FF00");
    board.updateScoreboardImage();
    const QImage repainted = board.createBackgroundImage();
    EXPECT_EQ(QColor(repainted.pixel((QPointF(600, 50) * r).toPoint())).rgb(), QColor(Qt::green).rgb());
}

// The factory is expected to return an attached board named "Soccerboard" for this style.
TEST(SoccerboardTest, TheFactoryBuildsItForItsStyle) {
    SoccerWorld world;
    CaptureChain chain;
    auto board = ScoreboardFactory::createBoard(SBStyle::Soccerboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Soccerboard");
}

// The default world's style is not the football board, so even with the clock switched on the
// board has no game clock, and the period label stays visible across the full 170-unit width.
TEST(SoccerboardTest, MadeUnderAnotherStyleItHasNoClockAndThePeriodFillsTheStrip) {
    BoardWorld world;
    world.storage.setShowGameClock(true);
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Soccerboard>(chain.passThrough, world.services());
    EXPECT_FALSE(board->hasGameClockLabel());
    EXPECT_FALSE(board->periodLabel().isHidden());
    EXPECT_NEAR(board->periodLabel().frame().width(), 170 * board->scaleFactor(), 1e-6);
}

// The blended camera frame of a football board on a grey picture.
QImage compositeSoccerboard(BoardWorld& world, QSize frameSize) {
    // Long names, three-digit scores and a description stress the layout of the blended frame.
    world.storage.setStyle(SBStyle::Soccerboard);
    world.storage.setHomeTeam("Wolverhampton Wanderers");
    world.storage.setAwayTeam("Brighton and Hove Albion");
    world.storage.setHomeScore(128);
    world.storage.setAwayScore(107);
    world.storage.setGameDescription("Regional Cup Final");
    world.storage.setPeriod(2);
    world.storage.setGameClockTime(754);
    return compositeOnGrey<Soccerboard>(world, frameSize);
}

// A 1080 by 1920 frame compared against the portrait golden image.
TEST(SoccerboardTest, GoldenPortrait1080p) {
    BoardWorld world;
    world.orientation = 1;
    expectMatchesGolden(compositeSoccerboard(world, QSize(1080, 1920)), "soccerboard-1080p-portrait.png");
}

// A 1920 by 1080 frame compared against the landscape golden image.
TEST(SoccerboardTest, GoldenLandscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeSoccerboard(world, QSize(1920, 1080)), "soccerboard-1080p-landscape.png");
}

}  // namespace
