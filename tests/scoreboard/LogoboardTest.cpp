/*
 * Checks the Logoboard against test worlds whose storage is prepared before each board is built,
 * since the board reads several settings at construction. The tests cover how the clock switches
 * set the board's width and the frames of the clock, period and description boxes, how the shot
 * clock follows a running count-down game clock, score limits, period and counter text, the lower
 * band of the background, logo placement and loading, creation by the factory, and two golden
 * composites. designFrame and backgroundAt take design coordinates, the world's scheduler advances
 * time, and NotificationRecorder captures only what is posted after it is created.
 */
#include "scoreboard/ClockLabelView.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/Logoboard.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"

#include "BoardTestHelpers.h"
#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>
#include <QPainter>

namespace {

// A world whose stored style is the Logoboard, so the board gets its two clocks.
struct LogoWorld : BoardWorld {
    LogoWorld() { storage.setStyle(SBStyle::Logoboard); }
};

using board_test_helpers::backgroundAt;
using board_test_helpers::designFrame;

// Compares colours channel by channel, alpha included, for pixels that antialiasing or blending
// may shift by a few levels.
bool channelsNear(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// One row of the clock-switch table: both switches, the expected design width, the shot clock's
// design frame, and the widths of the period and description boxes.
struct ClockSwitchCase {
    const char* name;
    bool gameClock;
    bool shotClock;
    double width;
    QRectF shotClockFrame;
    double periodWidth;
    double descriptionWidth;
};

// The description box starts at 430 and reaches the right edge in each row: 430 + 150 = 580 or 430
// + 110 = 540. With no clocks the period box widens to 110 and also reaches 540. A shot clock
// alone moves into the game clock's column at 479, while the game clock's frame stays at (479, 0,
// 60, 50) whether shown or hidden.
TEST(LogoboardTest, TheClockSwitchesDecideWidthsAndPlaces) {
    const ClockSwitchCase cases[] = {
        {"both clocks", true, true, 580, QRectF(538, 0, 40, 48), 50, 150},
        {"game clock only", true, false, 540, QRectF(538, 0, 40, 48), 50, 110},
        {"shot clock alone takes the game clock's place", false, true, 580, QRectF(479, 0, 60, 48), 50, 150},
        {"no clocks: the period box widens", false, false, 540, QRectF(538, 0, 40, 48), 110, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogoWorld world;
        world.storage.setShowGameClock(c.gameClock);
        world.storage.setShowShotClock(c.shotClock);
        Logoboard board(world.services());
        EXPECT_EQ(board.scoreboardArea().size(), QSizeF(c.width, Logoboard::kDesignHeight));
        EXPECT_EQ(designFrame(board, *board.shotClockView()), c.shotClockFrame);
        EXPECT_EQ(designFrame(board, *board.gameClockView()), QRectF(479, 0, 60, 50));
        EXPECT_EQ(designFrame(board, board.periodLabel()), QRectF(430, 0, c.periodWidth, 50));
        EXPECT_EQ(designFrame(board, board.gameDescriptionLabel()), QRectF(430, 50, c.descriptionWidth, 20));
        EXPECT_EQ(board.gameClockView()->isHidden(), !c.gameClock);
        EXPECT_EQ(board.shotClockView()->isHidden(), !c.shotClock);

        const QImage background = board.createBackgroundImage();
        EXPECT_NEAR(background.deviceIndependentSize().width(), c.width, 0.5);
        // (455, 25) lies inside the period box, which spans 430 to 480 in every row.
        EXPECT_EQ(backgroundAt(background, {455, 25}), QColor(Qt::black)) << "period box";
        if (c.shotClock) {
            EXPECT_EQ(backgroundAt(background, {560, 48}), QColor(Qt::black)) << "shot-clock box";
        }
        // The dividers: a faint white line where a clock sits beside the period.
        const QColor divider = backgroundAt(background, {480.75, 20});
        EXPECT_EQ(divider.red() > 60, c.gameClock) << "game-clock divider";
    }
}

// Switching the shot clock on and redrawing leaves the existing board at the narrower width; only
// a board built afterwards gets the wider one.
TEST(LogoboardTest, TheWidthIsDecidedWhenTheBoardIsMade) {
    LogoWorld world;
    world.storage.setShowShotClock(false);
    Logoboard board(world.services());
    world.storage.setShowShotClock(true);
    board.updateScoreboardImage();
    EXPECT_EQ(board.scoreboardArea().width(), Logoboard::kWidthWithoutShotClock);
    Logoboard again(world.services());
    EXPECT_EQ(again.scoreboardArea().width(), Logoboard::kWidthWithShotClock);
}

// The game clock's direction, start time and running state, and the shot clock's expected text and
// counting state one second later.
struct ShotRuleCase {
    const char* name;
    bool gameCountsUp;
    double gameTime;  // the count-down's length; where the count-up starts
    bool gameRuns;
    const char* shotTextAfter;
    bool shotCounting;
};

// The game clock moves on one second; what does the shot clock (30, stopped) do?
TEST(LogoboardTest, TheShotClockFollowsACountDownGameClockWithLessTimeLeft) {
    // A running count-down from 26 reaches 25, below the shot clock's 30, so the shot clock is
    // expected to take 25 and start counting. From 600 it reaches 599 and the shot clock stays at
    // 30.
    const ShotRuleCase cases[] = {
        {"count-down below the shot clock takes it along", false, 26, true, "25", true},
        {"count-down above the shot clock leaves it", false, 600, true, "30", false},
        {"count-down paused leaves it", false, 26, false, "30", false},
        // A count-up clock shows the time played: 0:01 is no reason to cut the shot clock.
        {"count-up leaves it", true, 0, true, "30", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogoWorld world;
        world.storage.setShowShotClock(true);
        world.storage.setGameClockCountsUp(c.gameCountsUp);
        Logoboard board(world.services());
        board.shotClockLabel().resetToTime(30);
        board.gameClockLabel().resetToTime(c.gameTime);
        if (c.gameRuns) board.gameClockLabel().start();
        world.scheduler.advance(1.0);
        // Setting 25 after the advance gives a paused clock a value under 30, showing that a new
        // time alone does not move the shot clock.
        if (!c.gameRuns) board.gameClockLabel().setCurrentTime(25);  // a new text while paused
        EXPECT_EQ(board.shotClockLabel().label().text(), QString(c.shotTextAfter));
        EXPECT_EQ(board.shotClockLabel().counting(), c.shotCounting);
    }
}

// Once taken, the shot clock stays with the game clock: six seconds from 26 bring both to 20.
// After the game clock pauses, three more seconds bring the shot clock alone to 17.
TEST(LogoboardTest, ATakenShotClockRunsWithTheGameClock) {
    LogoWorld world;
    world.storage.setShowShotClock(true);
    Logoboard board(world.services());
    // Created after construction, so only posts made while the clocks run are recorded.
    NotificationRecorder recorder(world.center);
    board.shotClockLabel().resetToTime(30);
    board.gameClockLabel().resetToTime(26);
    board.gameClockLabel().start();
    world.scheduler.advance(6.0);
    EXPECT_EQ(board.gameClockLabel().label().text(), "0:20");
    EXPECT_EQ(board.shotClockLabel().label().text(), "20");
    EXPECT_FALSE(recorder.named(VDShotClockNotification).empty()) << "the shot clock's changes are announced";
    board.gameClockLabel().pause();
    world.scheduler.advance(3.0);
    EXPECT_EQ(board.shotClockLabel().label().text(), "17") << "the shot clock runs on by itself";
}

// Scores up to 999 are accepted. 1000 for home and 1500 for away must change neither the labels
// nor storage and post nothing; the recorder starts after the accepted 999. A negative away score
// is shown as 0.
TEST(LogoboardTest, ScoresRunToNineHundredNinetyNine) {
    LogoWorld world;
    Logoboard board(world.services());
    board.setHomeScore(999);
    EXPECT_EQ(board.homeScoreLabel().text(), "999");
    NotificationRecorder recorder(world.center);
    board.setHomeScore(1000);
    board.setAwayScore(1500);
    EXPECT_EQ(board.homeScoreLabel().text(), "999");
    EXPECT_EQ(world.storage.homeScore(), 999);
    EXPECT_EQ(board.awayScoreLabel().text(), "0");
    EXPECT_TRUE(recorder.posted.empty());
    board.setAwayScore(-3);
    EXPECT_EQ(board.awayScoreLabel().text(), "0");
    // updateScoreboardUI reads the store again, so a score written directly to storage reaches the
    // label.
    world.storage.setAwayScore(7);
    board.updateScoreboardUI();
    EXPECT_EQ(board.awayScoreLabel().text(), "7");
}

struct PeriodCase {
    const char* name;
    int64_t period;
    bool gameClock;
    const char* text;
};

// Period 0 shows the game type alone; with the game clock on only the ordinal shows, and with it
// off the game type follows the ordinal. 11 takes 'th'. The separate game type label stays hidden
// in every case.
TEST(LogoboardTest, PeriodTextByPeriodAndGameClock) {
    const PeriodCase cases[] = {
        {"no period: the game type", 0, true, "Half"},
        {"game clock on: the ordinal", 2, true, "2nd"},
        {"game clock off: ordinal and game type", 2, false, "2nd Half"},
        {"eleventh", 11, true, "11th"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogoWorld world;
        world.storage.setGameType("Half");
        world.storage.setPeriod(c.period);
        world.storage.setShowGameClock(c.gameClock);
        Logoboard board(world.services());
        EXPECT_EQ(board.periodLabel().text(), QString(c.text));
        EXPECT_TRUE(board.gameTypeLabel().isHidden());
    }
    LogoWorld world;
    Logoboard board(world.services());
    // setPeriodLabelText takes the bare number; updateScoreboard turns it into the ordinal.
    board.setPeriodLabelText(QStringLiteral("3"));
    board.updateScoreboard();
    EXPECT_EQ(board.periodLabel().text(), "3rd") << "a new period shows at the next update";
}

// With the world's default score type the counters read 'FOULS: ' and each side's set score from
// storage. A new count shows after updateScoreboard.
TEST(LogoboardTest, CountersReadTheScoreTypeAndTheCount) {
    LogoWorld world;
    world.storage.setAwaySetScore(4);
    world.storage.setHomeSetScore(6);
    Logoboard board(world.services());
    EXPECT_EQ(board.awaySetScoreLabel().text(), "FOULS: 4");
    EXPECT_EQ(board.homeSetScoreLabel().text(), "FOULS: 6");
    board.setHomeSetScore(7);
    board.updateScoreboard();
    EXPECT_EQ(board.homeSetScoreLabel().text(), "FOULS: 7");
}

struct BandCase {
    const char* name;
    const char* scoreType;
    const char* description;
    bool countersShown;
    bool descriptionShown;
};

// An empty score type hides both counter labels and an empty description hides the description
// label. At y = 60 the band under the away panel is the away colour, red here, at alpha 153 when
// counters show; under the game-clock and shot-clock columns it is black at alpha 153 when the
// description shows.
TEST(LogoboardTest, TheLowerBandShowsWhereItHasText) {
    const BandCase cases[] = {
        {"both", "FOULS", "League Game", true, true},
        {"description only", "", "League Game", false, true},
        {"counters only", "FOULS", "", true, false},
        {"neither", "", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogoWorld world;
        // The shot clock is switched on so that its column exists for the sample at x = 560.
        world.storage.setShowShotClock(true);
        world.storage.setScoreType(c.scoreType);
        world.storage.setGameDescription(c.description);
        world.storage.setColorAwayTeam("FF0000");
        Logoboard board(world.services());
        const QImage background = board.createBackgroundImage();
        EXPECT_EQ(board.awaySetScoreLabel().isHidden(), !c.countersShown);
        EXPECT_EQ(board.homeSetScoreLabel().isHidden(), !c.countersShown);
        EXPECT_EQ(board.gameDescriptionLabel().isHidden(), !c.descriptionShown);
        // Half see-through under the panels and the clock boxes, nothing otherwise.
        const QColor awayBand = backgroundAt(background, {100, 60});
        const QColor clockBand = backgroundAt(background, {500, 60});
        const QColor shotBand = backgroundAt(background, {560, 60});
        EXPECT_EQ(awayBand.alpha() > 0, c.countersShown);
        if (c.countersShown) {
            EXPECT_TRUE(channelsNear(awayBand, QColor(255, 0, 0, 153)));
        }
        EXPECT_EQ(clockBand.alpha() > 0, c.descriptionShown);
        EXPECT_EQ(shotBand.alpha() > 0, c.descriptionShown);
        if (c.descriptionShown) {
            EXPECT_TRUE(channelsNear(clockBand, QColor(0, 0, 0, 153)));
        }
    }
}

// Panels start at 0 (away) and 215 (home). Without logos each name is 150 wide and starts 10 into
// its panel; with logos a 50 × 50 square takes the panel's left edge and the 100-wide name starts
// 55 in.
TEST(LogoboardTest, WithoutLogosTheNamesTakeTheirPlace) {
    LogoWorld world;
    world.storage.setUseAwayLogo(false);
    world.storage.setUseHomeLogo(false);
    Logoboard board(world.services());
    EXPECT_EQ(designFrame(board, board.awayLabel()), QRectF(10, 0, 150, 50));
    EXPECT_EQ(designFrame(board, board.homeLabel()), QRectF(225, 0, 150, 50));
    EXPECT_TRUE(board.awayTeamLogoImageView().isHidden());
    EXPECT_TRUE(board.homeTeamLogoImageView().isHidden());

    LogoWorld logos;
    Logoboard withLogos(logos.services());
    EXPECT_EQ(designFrame(withLogos, withLogos.awayLabel()), QRectF(55, 0, 100, 50));
    EXPECT_EQ(designFrame(withLogos, withLogos.homeLabel()), QRectF(270, 0, 100, 50));
    EXPECT_EQ(designFrame(withLogos, withLogos.awayTeamLogoImageView()), QRectF(0, 0, 50, 50));
    EXPECT_EQ(designFrame(withLogos, withLogos.homeTeamLogoImageView()), QRectF(215, 0, 50, 50));
}

// A plain logo picture: a disc on a square of another colour.
QImage logoImage(const QColor& ground, const QColor& disc) {
    // A 150 × 150 square of one colour with a centred antialiased disc 100 across, from 25 to 125.
    QImage image(150, 150, QImage::Format_ARGB32);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(disc);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(25, 25, 100, 100));
    return image;
}

// Stores both pictures under LBTeamLogoAway and LBTeamLogoHome; the factory test expects the first
// as the board's away logo name. An ASSERT in this void helper returns only from the helper, so
// the calling test continues after a failed save.
void saveLogos(BoardWorld& world) {
    const ImageStore images = world.services().images;
    ASSERT_TRUE(images.savePNGImageWithName(logoImage(QColor(250, 250, 250), QColor(230, 120, 0)), "LBTeamLogoAway"));
    ASSERT_TRUE(images.savePNGImageWithName(logoImage(QColor(20, 90, 40), QColor(250, 250, 250)), "LBTeamLogoHome"));
}

// The overlay's colour at a point of the board given in design units.
QColor overlayAt(const ScoreboardBase& board, QPointF designPoint) {
    // Maps a design point into the canvas by the area's width per design unit, then into overlay
    // pixels by pixels per canvas unit. An area 1160 wide on a 580 design width and a 1920-pixel
    // overlay over a 960 canvas give factors 2 and 2, so design (25, 25) lies 50 canvas units from
    // the area's corner and is read at twice that canvas position.
    const QImage overlay = board.dynamicElement()->lastRendering();
    const QRectF area = board.canvasScoreboardArea();
    const double perUnit = area.width() / board.scoreboardArea().width();
    const double perCanvas = double(overlay.width()) / board.scoreboardCanvasSize().width();
    const QPointF canvas = area.topLeft() + designPoint * perUnit;
    return overlay.pixelColor((canvas * perCanvas).toPoint());
}

// The away file is solid green because disc and ground share one colour, so the away square's
// centre (25, 25) must read green. No home file exists, so the home square's centre at (240, 25)
// must show the red home panel. Tolerance 8 absorbs scaling and blending.
TEST(LogoboardTest, TeamLogosFillTheirSquaresAndAMissingOneLeavesThePanel) {
    LogoWorld world;
    world.storage.setColorAwayTeam("0000FF");
    world.storage.setColorHomeTeam("FF0000");
    // Only the away logo is on disk.
    const ImageStore images = world.services().images;
    ASSERT_TRUE(images.savePNGImageWithName(logoImage(QColor(0, 200, 0), QColor(0, 200, 0)), "LBTeamLogoAway"));
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Logoboard>(chain.passThrough, world.services());
    world.settle(*board);
    EXPECT_TRUE(channelsNear(overlayAt(*board, {25, 25}), QColor(0, 200, 0), 8)) << "the away logo";
    EXPECT_TRUE(channelsNear(overlayAt(*board, {240, 25}), QColor(255, 0, 0), 8)) << "no home logo: the bare panel";
}

// The factory must return an attached board whose away logo name matches the file saveLogos
// writes, with a shot clock label.
TEST(LogoboardTest, TheFactoryBuildsItForItsStyle) {
    LogoWorld world;
    CaptureChain chain;
    auto board = ScoreboardFactory::createBoard(SBStyle::Logoboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Logoboard");
    EXPECT_EQ(board->awayLogoName(), "LBTeamLogoAway");
    EXPECT_TRUE(board->hasShotClockLabel());
}

// The blended camera frame of a Logoboard with both clocks, logos and the lower band.
QImage compositeLogoboard(BoardWorld& world, QSize frameSize) {
    // Fills storage with long names, three-digit scores, counters, period 2, both clock times and
    // team colours, saves both logos, then blends the board into a grey frame of the given size.
    world.storage.setAwayTeam("NORTHERN MOUNTAINEERS");
    world.storage.setHomeTeam("RIVERSIDE THUNDERBOLTS");
    world.storage.setAwayScore(108);
    world.storage.setHomeScore(112);
    world.storage.setAwaySetScore(4);
    world.storage.setHomeSetScore(6);
    world.storage.setPeriod(2);
    world.storage.setShowShotClock(true);
    world.storage.setGameClockTime(754);
    world.storage.setShotClockTime(24);
    world.storage.setColorAwayTeam("003AAC");
    world.storage.setColorHomeTeam("C40202");
    saveLogos(world);
    return compositeOnGrey<Logoboard>(world, frameSize);
}

// Each golden pairs an orientation value with the matching frame size and compares the composite
// with the stored image.
TEST(LogoboardTest, GoldenPortrait1080p) {
    LogoWorld world;
    world.orientation = 1;
    expectMatchesGolden(compositeLogoboard(world, QSize(1080, 1920)), "logoboard-1080p-portrait.png");
}

TEST(LogoboardTest, GoldenLandscape1080p) {
    LogoWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeLogoboard(world, QSize(1920, 1080)), "logoboard-1080p-landscape.png");
}

}  // namespace
