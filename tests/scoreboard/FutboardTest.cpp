/*
 * Checks the Futboard: the "Half" game type it stores on first creation, the fonts and colours of
 * its labels, and the line built from the period's ordinal and the game type, including when that
 * line is rebuilt. It also covers the range of scores the board takes and the notifications it
 * posts, the background's dark tab, per-team colour tabs and green score box, its factory style
 * and its reference pictures. Background pixels are read at design-unit points scaled by the
 * image's device pixel ratio, so the same points hold at any render size.
 */
#include "app/SBColors.h"
#include "scoreboard/Futboard.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardElement.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"

#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(FutboardTest, FirstCreationSetsTheGameTypeOnce) {
    BoardWorld world;
    {
        Futboard board(world.services());
        EXPECT_EQ(world.storage.gameType(), "Half");
        // The line joins the period's ordinal with the stored game type, so the fresh store reads
        // as "1st Half".
        EXPECT_EQ(board.gameTypeLabel().text(), "1st Half");
        EXPECT_TRUE(world.boardDefaults.boolForKey(Futboard::kValuesSetKey));
    }
    // The defaults flag is already set now, so this game type is kept and the new board's line
    // follows it.
    world.storage.setGameType("Period");
    Futboard again(world.services());
    EXPECT_EQ(world.storage.gameType(), "Period");
    EXPECT_EQ(again.gameTypeLabel().text(), "1st Period");
}

TEST(FutboardTest, LabelsAreFilledFromTheStore) {
    BoardWorld world;
    world.storage.setHomeTeam("Rovers");
    world.storage.setAwayTeam("United");
    world.storage.setHomeScore(3);
    world.storage.setAwayScore(12);
    world.storage.setPeriod(2);
    Futboard board(world.services());
    EXPECT_EQ(board.scoreboardName(), "Futboard");
    EXPECT_EQ(board.homeLabel().text(), "Rovers");
    EXPECT_EQ(board.awayLabel().text(), "United");
    EXPECT_EQ(board.homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board.homeLabel().fontSize(), 24);
    EXPECT_EQ(board.homeLabel().textColor(), QColor(Qt::black));
    EXPECT_EQ(board.homeScoreLabel().text(), "3");
    EXPECT_EQ(board.awayScoreLabel().text(), "12");
    EXPECT_EQ(board.homeScoreLabel().fontName(), "HelveticaNeue-CondensedBlack");
    EXPECT_EQ(board.homeScoreLabel().textColor(), QColor(Qt::white));
    EXPECT_TRUE(board.homeScoreLabel().adjustsFontSizeToFitWidth());
    // Scores may shrink to a quarter of their size to fit their width.
    EXPECT_EQ(board.homeScoreLabel().minimumScaleFactor(), 0.25);
    EXPECT_EQ(board.gameTypeLabel().fontName(), "HelveticaNeue-CondensedBold");
    EXPECT_EQ(board.gameTypeLabel().fontSize(), 18);
    // Period 2 with the stored "Half" makes the line. The period label itself stays hidden yet
    // still holds the plain number.
    EXPECT_EQ(board.gameTypeLabel().text(), "2nd Half");
    EXPECT_TRUE(board.periodLabel().isHidden());
    EXPECT_EQ(board.periodLabel().text(), "2");
    EXPECT_TRUE(board.gameDescriptionLabel().isHidden());
    EXPECT_EQ(board.gameDescriptionLabel().fontName(), "AvenirNext-Bold");
    EXPECT_FALSE(board.hasGameClockLabel());
}

// The ordinal takes English suffixes, with the teens taken as "th": 1 gives "1st", 3 gives "3rd",
// 11 gives "11th", 22 gives "22nd" and 0 gives "0th". A game type with no text gives a line with
// no text rather than a lone ordinal.
TEST(FutboardTest, TheLineIsTheOrdinalOfThePeriodAndTheGameType) {
    struct Case {
        const char* gameType;
        int64_t period;
        const char* line;
    };
    for (const Case& c :
         {Case{"Extra Time", 1, "1st Extra Time"}, Case{"Half", 0, "0th Half"}, Case{"Quarter", 3, "3rd Quarter"},
          Case{"Half", 11, "11th Half"}, Case{"Half", 22, "22nd Half"}, Case{"", 2, ""}}) {
        SCOPED_TRACE(c.line);
        BoardWorld world;
        // Marking the defaults as set keeps the first-creation "Half" from replacing the case's
        // game type, the one with no text included.
        world.boardDefaults.setBool(Futboard::kValuesSetKey, true);
        world.storage.setGameType(c.gameType);
        world.storage.setPeriod(c.period);
        Futboard board(world.services());
        EXPECT_EQ(board.gameTypeLabel().text(), c.line);
    }
}

TEST(FutboardTest, ANewPeriodShowsFromTheNextRender) {
    BoardWorld world;
    world.boardDefaults.setBool(Futboard::kValuesSetKey, true);
    world.storage.setGameType("Extra Time");
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Futboard>(chain.passThrough, world.services());
    EXPECT_EQ(board->gameTypeLabel().text(), "1st Extra Time");
    // Only the period label's text changes here; updateScoreboard rebuilds the line from it, so 2
    // gives "2nd Extra Time".
    board->setPeriodLabelText(QStringLiteral("2"));
    board->updateScoreboard();
    EXPECT_EQ(board->gameTypeLabel().text(), "2nd Extra Time");
    // A reload from the store rebuilds it too.
    world.storage.setPeriod(3);
    // updateScoreboardUI reads the period from the store again, so 3 gives "3rd Extra Time".
    board->updateScoreboardUI();
    EXPECT_EQ(board->gameTypeLabel().text(), "3rd Extra Time");
}

TEST(FutboardTest, ScoresArePlainNumbersBelow1000) {
    struct Case {
        const char* what;
        int64_t value;
        const char* shown;
        int64_t stored;
        bool posted;
    };
    // Scores from 0 to 999 are taken and posted. 1000 is refused with no notification, leaving the
    // earlier 12 in the label and the store. -3 is stored and shown as 0, and still posted.
    for (const Case& c :
         {Case{"one digit", 7, "7", 7, true}, Case{"the highest", 999, "999", 999, true},
          Case{"1000 is refused", 1000, "12", 12, false}, Case{"negative becomes 0", -3, "0", 0, true}}) {
        SCOPED_TRACE(c.what);
        BoardWorld world;
        Futboard board(world.services());
        // Setting a known score first lets a refused value show up as the unchanged 12.
        board.setHomeScore(12);
        // Recording starts only now, so the setup's own notification is not counted.
        NotificationRecorder recorder(world.center);
        board.setHomeScore(c.value);
        EXPECT_EQ(board.homeScoreLabel().text(), c.shown);
        EXPECT_EQ(board.homeScore(), c.stored);
        EXPECT_EQ(world.storage.homeScore(), c.stored);
        EXPECT_EQ(recorder.named(VDHomeScoreNotification).size(), c.posted ? 1u : 0u);
    }
}

// The background as the board shows it, read at design-unit points.
struct Background {
    QImage image;
    QColor at(const QPointF& p) const {
        const double s = image.devicePixelRatio();
        // Design points are scaled by the device pixel ratio; at a ratio of 2, the point (200, 15)
        // reads pixel (400, 30).
        return image.pixelColor(int(p.x() * s), int(p.y() * s));
    }
};

// Reads the image the board's scoreboard image view currently holds, so it reflects the last
// redraw.
Background shownBackground(const ScoreboardBase& board) { return Background{board.scoreboardImageView()->image()}; }

TEST(FutboardTest, TheDarkTabShowsOnlyWithALine) {
    BoardWorld world;
    world.boardDefaults.setBool(Futboard::kValuesSetKey, true);
    world.storage.setGameType("");
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Futboard>(chain.passThrough, world.services());
    const QPointF inTab(200, 15);
    // With no game type text there is no line, so the tab point is fully transparent.
    EXPECT_EQ(shownBackground(*board).at(inTab).alpha(), 0);
    // The bar below it is drawn either way.
    EXPECT_EQ(shownBackground(*board).at(QPointF(200, 31)).alpha(), 255);

    // A game type chosen later brings the tab with the line.
    world.storage.setGameType("Half");
    board->updateScoreboardUI();
    EXPECT_EQ(board->gameTypeLabel().text(), "1st Half");
    // With a line, the tab is a translucent black: alpha near 153 of 255, and red 0.
    EXPECT_NEAR(shownBackground(*board).at(inTab).alpha(), 153, 2);
    EXPECT_EQ(shownBackground(*board).at(inTab).red(), 0);

    // Clearing the game type again removes the tab on the next reload.
    world.storage.setGameType("");
    board->updateScoreboardUI();
    EXPECT_EQ(shownBackground(*board).at(inTab).alpha(), 0);
}

TEST(FutboardTest, AColourChangeRedrawsOnlyThatTeamsTab) {
    BoardWorld world;
    world.storage.setColorAwayTeam("Red");
    world.storage.setColorHomeTeam("Blue");
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<Futboard>(chain.passThrough, world.services());
    const Background before = shownBackground(*board);
    world.storage.setColorAwayTeam("Green");
    board->updateScoreboardImage();
    const Background after = shownBackground(*board);
    // Equal sizes let the two images be compared pixel by pixel.
    ASSERT_EQ(after.image.size(), before.image.size());

    // The away tab sits at the left edge and the home tab at the right, both at mid height.
    const QPointF awayTab(14, 52), homeTab(386, 52);
    EXPECT_EQ(after.at(awayTab).rgb(), SBColors::sbColorFromString("Green").toQColor().rgb());
    EXPECT_NE(after.at(awayTab).rgb(), before.at(awayTab).rgb());
    EXPECT_EQ(after.at(homeTab).rgb(), SBColors::sbColorFromString("Blue").toQColor().rgb());
    // Everything right of the away tab is as it was.
    const double s = after.image.devicePixelRatio();
    int changed = 0;
    // The scan starts 27 design units in, converted to pixels with the same ratio, just past the
    // away tab.
    for (int y = 0; y < after.image.height(); ++y)
        for (int x = int(27 * s); x < after.image.width(); ++x)
            changed += after.image.pixel(x, y) != before.image.pixel(x, y);
    EXPECT_EQ(changed, 0);
}

TEST(FutboardTest, TheScoreBoxIsGreenWithAColonBetweenTheScores) {
    BoardWorld world;
    Futboard board(world.services());
    // The plate is drawn straight from drawScoreboard rather than read back from a board render.
    const Background plate{board.drawScoreboard(3)};
    const QColor bottom = plate.at(QPointF(175, 73)), top = plate.at(QPointF(175, 29));
    // The box is a vertical green gradient, darker at the top, with no red at its bottom and no
    // blue at its top.
    EXPECT_GT(bottom.green(), top.green());
    EXPECT_EQ(bottom.red(), 0);
    EXPECT_EQ(top.blue(), 0);
    // The colon is two white dots at heights 47 and 57, with a gap at 52.
    EXPECT_EQ(plate.at(QPointF(200, 47)), QColor(Qt::white));
    EXPECT_EQ(plate.at(QPointF(200, 57)), QColor(Qt::white));
    EXPECT_NE(plate.at(QPointF(200, 52)), QColor(Qt::white));
    // The light band behind the names: near white at its top.
    EXPECT_GT(plate.at(QPointF(80, 34)).red(), 240);
}

TEST(FutboardTest, TheFactoryBuildsItForStyleFour) {
    BoardWorld world;
    CaptureChain chain;
    auto board = ScoreboardFactory::createBoard(SBStyle::Futboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Futboard");
}

// The blended camera frame of a full Futboard on a grey picture.
QImage compositeFutboard(BoardWorld& world, QSize frameSize) {
    // Long names and three-digit scores fill the widest fields in the reference pictures.
    world.storage.setHomeTeam("NORTHERN TIGERS");
    world.storage.setAwayTeam("SOUTHERN LIONS");
    world.storage.setHomeScore(123);
    world.storage.setAwayScore(999);
    world.storage.setPeriod(2);
    return compositeOnGrey<Futboard>(world, frameSize);
}

TEST(FutboardTest, GoldenPortrait1080p) {
    BoardWorld world;
    world.orientation = 1;
    expectMatchesGolden(compositeFutboard(world, QSize(1080, 1920)), "futboard-1080p-portrait.png");
}

TEST(FutboardTest, GoldenLandscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeFutboard(world, QSize(1920, 1080)), "futboard-1080p-landscape.png");
}

}  // namespace
