/*
 * Checks the LongboardII board: its one-time first-run defaults, the set line written into the
 * home set-score label, score and set-score limits, the description tab whose width follows its
 * text, logo loading and hiding, creation by the factory and two golden composites. Most tests use
 * SetWorld, which marks the first run as done so the game type they store is kept; the first test
 * uses a plain world to see the defaults applied once. Storage is prepared before each board is
 * built, and later changes reach the labels through the setters or the update calls.
 */
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/LongboardII.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"

#include "BoardTestHelpers.h"
#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A world past the board's first run, so the game type stays as the test sets it.
struct SetWorld : BoardWorld {
    SetWorld() {
        storage.setStyle(SBStyle::LongboardII);
        // With this key already true, building the board leaves game type and description as
        // stored, as the first test shows.
        boardDefaults.setBool(LongboardII::kValuesSetKey, true);
    }
};

using board_test_helpers::backgroundAt;
using board_test_helpers::sampleLogo;

// Without the key, building the board sets the game type to 'SET', clears the description and sets
// the key. The inner block ends that board; the second board, built with the key now true, keeps
// the 'Game' and 'Final' written in between.
TEST(LongboardIITest, FirstCreationStartsASetMatchOnce) {
    BoardWorld world;
    world.storage.setGameDescription("League Game");
    {
        CaptureChain chain;
        auto board = ScoreboardBase::createWithFilter<LongboardII>(chain.passThrough, world.services());
        EXPECT_EQ(world.storage.gameType(), "SET");
        EXPECT_EQ(world.storage.gameDescription(), "");
        EXPECT_TRUE(world.boardDefaults.boolForKey(LongboardII::kValuesSetKey));
        EXPECT_EQ(board->homeSetScoreLabel().text(), "FIRST SET");
        EXPECT_FALSE(board->descriptionIsShown());
        EXPECT_TRUE(board->gameDescriptionLabel().isHidden());
    }
    world.storage.setGameType("Game");
    world.storage.setGameDescription("Final");
    LongboardII again(world.services());
    EXPECT_EQ(world.storage.gameType(), "Game");
    EXPECT_EQ(world.storage.gameDescription(), "Final");
    EXPECT_EQ(again.gameDescriptionLabel().text(), "Final");
}

TEST(LongboardIITest, LabelsAreFilledFromTheStore) {
    SetWorld world;
    world.storage.setHomeTeam("Tigers");
    world.storage.setAwayTeam("Lions");
    world.storage.setHomeScore(25);
    world.storage.setAwayScore(123);
    LongboardII board(world.services());
    EXPECT_EQ(board.scoreboardName(), "Longboard II");
    EXPECT_EQ(board.homeLabel().text(), "Tigers");
    EXPECT_EQ(board.awayLabel().text(), "Lions");
    EXPECT_EQ(board.homeScoreLabel().text(), "25");
    EXPECT_EQ(board.awayScoreLabel().text(), "123");
    // The set line's label uses a condensed 19-point face, centred, and the description keeps its
    // font size instead of shrinking.
    EXPECT_EQ(board.homeSetScoreLabel().fontName(), "HelveticaNeue-CondensedBold");
    EXPECT_EQ(board.homeSetScoreLabel().fontSize(), 19);
    EXPECT_EQ(board.homeSetScoreLabel().textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_FALSE(board.gameDescriptionLabel().adjustsFontSizeToFitWidth());
    EXPECT_TRUE(board.awaySetScoreLabel().isHidden());
    EXPECT_TRUE(board.periodLabel().isHidden());
    EXPECT_TRUE(board.gameTypeLabel().isHidden());
    EXPECT_FALSE(board.hasGameClockLabel());
}

// The set line, reached through the set-score setters as the editor and remote do.
TEST(LongboardIITest, TheSetLine) {
    struct Case {
        const char* name;
        const char* gameType;
        const char* away;
        const char* home;
        int64_t awaySets;
        int64_t homeSets;
        const char* line;
    };
    // At 0–0 the line is 'FIRST SET' for both SET and Game. A tie reads 'MATCH TIED' for set types
    // and 'TIED' for game types, matched without regard to case. A leader's name comes with LEAD
    // or LEADS and the score leader-first, so home 3 against away 1 reads '3-1'. Another type such
    // as QTR shows the type and period 3. A name containing '%2' is kept as written.
    const Case cases[] = {
        {"first set", "SET", "Tigers", "HOME", 0, 0, "FIRST SET"},
        {"first game", "Game", "Tigers", "HOME", 0, 0, "FIRST SET"},
        {"match tied", "SET", "Tigers", "HOME", 2, 2, "MATCH TIED 2-2"},
        {"tied in games", "Game", "Tigers", "HOME", 2, 2, "TIED 2-2"},
        {"lower-case set", "set", "Tigers", "HOME", 1, 1, "MATCH TIED 1-1"},
        {"lower-case gm", "gm", "Tigers", "HOME", 1, 1, "TIED 1-1"},
        {"home leads", "SET", "Tigers", "HOME", 1, 3, "HOME LEADS 3-1"},
        {"plural away leads", "SET", "Tigers", "HOME", 2, 0, "Tigers LEAD 2-0"},
        {"capital plural", "GM", "Lion", "CHIEFS", 0, 1, "CHIEFS LEAD 1-0"},
        {"singular away leads", "Game", "Lion", "CHIEFS", 4, 1, "Lion LEADS 4-1"},
        {"not a set game", "QTR", "Tigers", "HOME", 2, 1, "QTR 3"},
        {"a leader named like a placeholder", "SET", "%2 Tigers", "HOME", 2, 0, "%2 Tigers LEAD 2-0"},
    };
    for (const Case& c : cases) {
        SetWorld world;
        world.storage.setGameType(c.gameType);
        world.storage.setPeriod(3);
        LongboardII board(world.services());
        board.setAwayLabelText(c.away);
        board.setHomeLabelText(c.home);
        board.setAwaySetScore(c.awaySets);
        board.setHomeSetScore(c.homeSets);
        EXPECT_EQ(board.homeSetScoreLabel().text(), c.line) << c.name;
        // The shared refresh writes the bare home set score; the board writes the line again.
        board.updateScoreboardUI();
        EXPECT_EQ(board.homeSetScoreLabel().text(), c.line) << c.name << " after a refresh";
    }
}

TEST(LongboardIITest, AnotherGameTypeShowsItsPeriod) {
    SetWorld world;
    world.storage.setGameType("QTR");
    world.storage.setPeriod(0);
    LongboardII board(world.services());
    EXPECT_EQ(board.homeSetScoreLabel().text(), "QTR");
    board.setPeriodLabelText(QStringLiteral("3"));
    board.updateScoreboard();
    EXPECT_EQ(board.homeSetScoreLabel().text(), "QTR 3");
}

// Names ending in a lower- or upper-case s take LEAD and others take LEADS; an empty name still
// gets the space and LEADS.
TEST(LongboardIITest, LeadStrings) {
    EXPECT_EQ(LongboardII::getLeadString("Eagles"), "Eagles LEAD");
    EXPECT_EQ(LongboardII::getLeadString("HOME"), "HOME LEADS");
    EXPECT_EQ(LongboardII::getLeadString("BULLS"), "BULLS LEAD");
    EXPECT_EQ(LongboardII::getLeadString(""), " LEADS");
}

// Away holds 1 and home 2. Setting home to -4 stores and shows 0, so away now leads 1-0, and one
// home fouls notification is posted carrying 0.
TEST(LongboardIITest, ANegativeSetScoreIsStoredAndShownAsZero) {
    SetWorld world;
    world.storage.setAwaySetScore(1);
    world.storage.setHomeSetScore(2);
    LongboardII board(world.services());
    NotificationRecorder recorder(world.center);
    board.setHomeSetScore(-4);
    EXPECT_EQ(world.storage.homeSetScore(), 0);
    EXPECT_EQ(board.homeSetScore(), 0);
    EXPECT_EQ(board.homeSetScoreLabel().text(), "AWAY LEADS 1-0");
    const auto posted = recorder.named(VDHomeFoulsNotification);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.front().object.toLongLong(), 0);
}

// Above 999 the score is rejected: storage and label keep 5 and no away score notification is
// posted. A negative score is instead stored and shown as 0.
TEST(LongboardIITest, ScoresRunToNineHundredNinetyNine) {
    SetWorld world;
    world.storage.setAwayScore(5);
    LongboardII board(world.services());
    NotificationRecorder recorder(world.center);
    board.setAwayScore(1000);
    EXPECT_EQ(world.storage.awayScore(), 5);
    EXPECT_EQ(board.awayScoreLabel().text(), "5");
    EXPECT_TRUE(recorder.named(VDAwayScoreNotification).empty());
    board.setAwayScore(999);
    EXPECT_EQ(board.awayScoreLabel().text(), "999");
    board.setHomeScore(-1);
    EXPECT_EQ(world.storage.homeScore(), 0);
    EXPECT_EQ(board.homeScoreLabel().text(), "0");
}

// The tab above the strip is as wide as its text plus 25, and goes with the description.
TEST(LongboardIITest, TheDescriptionTabFollowsItsText) {
    SetWorld world;
    world.storage.setGameDescription("Semi Final");
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<LongboardII>(chain.passThrough, world.services());
    const Label& label = board->gameDescriptionLabel();
    const double shortWidth = label.textWidthForFontSize(14) + 25;
    EXPECT_TRUE(board->descriptionIsShown());
    EXPECT_FALSE(label.isHidden());
    EXPECT_DOUBLE_EQ(board->descriptionSize().width(), shortWidth);
    EXPECT_DOUBLE_EQ(board->descriptionSize().height(), 20);
    // Samples 3 inside and 4 outside the tab's right edge: the tab is painted mostly opaque and
    // the strip beside it is transparent.
    EXPECT_GT(backgroundAt(*board, QPointF(shortWidth - 3, 10)).alpha(), 100);
    EXPECT_EQ(backgroundAt(*board, QPointF(shortWidth + 4, 10)).alpha(), 0);

    // Placed and scaled by now: the label's frame is the tab's size on the canvas.
    const QRectF before = label.frame();
    world.storage.setGameDescription("Regional Championship Semi Final");
    // Both the UI refresh and the image rebuild run, so the label and the background follow the
    // new text.
    board->updateScoreboardUI();
    board->updateScoreboardImage();
    const double longWidth = label.textWidthForFontSize(14) + 25;
    EXPECT_GT(longWidth, shortWidth + 50);
    EXPECT_DOUBLE_EQ(board->descriptionSize().width(), longWidth);
    // frame is on the canvas and scaled by scaleFactor, while bounds stays in design units; the
    // tab keeps its top-left corner and grows to the right.
    EXPECT_NEAR(label.frame().width(), longWidth * board->scaleFactor(), 1e-6);
    EXPECT_DOUBLE_EQ(label.frame().left(), before.left());
    EXPECT_DOUBLE_EQ(label.frame().top(), before.top());
    EXPECT_DOUBLE_EQ(label.bounds().width(), longWidth);
    EXPECT_GT(backgroundAt(*board, QPointF(longWidth - 3, 10)).alpha(), 100);

    // With an empty description the tab is hidden and its part of the background is transparent.
    world.storage.setGameDescription("");
    board->updateScoreboardUI();
    board->updateScoreboardImage();
    EXPECT_FALSE(board->descriptionIsShown());
    EXPECT_TRUE(label.isHidden());
    EXPECT_EQ(backgroundAt(*board, QPointF(10, 10)).alpha(), 0);
}

// 200 'W's are far wider than the board, so the tab is expected to stop at kDesignWidth - 1, and
// at the top-right location its canvas frame stays between the strip's left and right edges.
TEST(LongboardIITest, AVeryLongDescriptionStaysOnTheBoard) {
    SetWorld world;
    world.storage.setGameDescription(QString(200, QLatin1Char('W')));
    world.storage.setScoreboardLocation(ScoreboardLocation::TopRight);
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<LongboardII>(chain.passThrough, world.services());
    EXPECT_DOUBLE_EQ(board->descriptionSize().width(), LongboardII::kDesignWidth - 1);
    const QRectF strip = board->canvasScoreboardArea();
    const QRectF tab = board->gameDescriptionLabel().frame();
    EXPECT_LE(tab.right(), strip.right() + 1e-6);
    EXPECT_GE(tab.left(), strip.left() - 1e-6);
}

// The home file loads; with no away file the away view has no image. The squares are 35 by 24 in
// proportion, and with squares 35 wide the home square starts 199 to the right of the away one.
TEST(LongboardIITest, LogosComeFromTheirOwnFiles) {
    SetWorld world;
    ASSERT_TRUE(world.services().images.savePNGImageWithName(sampleLogo(), "LBIITeamLogoHome"));
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<LongboardII>(chain.passThrough, world.services());
    EXPECT_EQ(board->homeLogoName(), "LBIITeamLogoHome");
    EXPECT_FALSE(board->homeTeamLogoImageView().image().isNull());
    // No away file: the square stays empty in the away colour.
    EXPECT_TRUE(board->awayTeamLogoImageView().image().isNull());
    const QRectF away = board->awayTeamLogoImageView().frame();
    const QRectF home = board->homeTeamLogoImageView().frame();
    EXPECT_NEAR(away.width() / away.height(), 35.0 / 24.0, 0.01);
    EXPECT_NEAR((home.left() - away.left()) / away.width(), 199.0 / 35.0, 0.01);
    world.settle(*board);
    EXPECT_GT(board->renderCount(), 0);
}

// Switching logos off hides both views even though a home file exists, and the background shows
// each team colour where the squares are; the colours here carry a leading '#'.
TEST(LongboardIITest, LogosSwitchedOffLeaveTheSquaresEmpty) {
    SetWorld world;
    world.storage.setUseAwayLogo(false);
    world.storage.setUseHomeLogo(false);
    world.storage.setColorAwayTeam("#0000FF");
    world.storage.setColorHomeTeam("#FF0000");
    ASSERT_TRUE(world.services().images.savePNGImageWithName(sampleLogo(), "LBIITeamLogoHome"));
    CaptureChain chain;
    auto board = ScoreboardBase::createWithFilter<LongboardII>(chain.passThrough, world.services());
    EXPECT_TRUE(board->awayTeamLogoImageView().isHidden());
    EXPECT_TRUE(board->homeTeamLogoImageView().isHidden());
    EXPECT_EQ(backgroundAt(*board, QPointF(19, 33)), QColor(0, 0, 255));
    EXPECT_EQ(backgroundAt(*board, QPointF(218, 33)), QColor(255, 0, 0));
}

// The factory must return an attached board named 'Longboard II' for this style.
TEST(LongboardIITest, TheFactoryBuildsItForStyleEight) {
    SetWorld world;
    CaptureChain chain;
    auto board = ScoreboardFactory::createBoard(SBStyle::LongboardII, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Longboard II");
}

// The blended camera frame of a board with a description tab and one logo on a grey picture.
QImage compositeLongboardII(SetWorld& world, QSize frameSize) {
    // Fills storage with names, scores, a 2–1 set lead, a description and colours, saves one home
    // logo and blends the board into a grey frame of the given size. EXPECT_TRUE checks the save
    // because ASSERT_TRUE cannot be used in a function that returns a QImage.
    world.storage.setHomeTeam("RIVERSIDE ROCKETS");
    world.storage.setAwayTeam("WESTFIELD WILDCATS");
    world.storage.setHomeScore(108);
    world.storage.setAwayScore(123);
    world.storage.setGameType("SET");
    world.storage.setAwaySetScore(2);
    world.storage.setHomeSetScore(1);
    world.storage.setGameDescription("REGIONAL FINAL");
    world.storage.setColorAwayTeam("004CE1");
    world.storage.setColorHomeTeam("C40202");
    EXPECT_TRUE(world.services().images.savePNGImageWithName(sampleLogo(), "LBIITeamLogoHome"));
    return compositeOnGrey<LongboardII>(world, frameSize);
}

// Each golden pairs an orientation value with its frame size and compares the composite with the
// stored image.
TEST(LongboardIITest, GoldenPortrait1080p) {
    SetWorld world;
    world.orientation = 1;
    expectMatchesGolden(compositeLongboardII(world, QSize(1080, 1920)), "longboard-ii-1080p-portrait.png");
}

TEST(LongboardIITest, GoldenLandscape1080p) {
    SetWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeLongboardII(world, QSize(1920, 1080)), "longboard-ii-1080p-landscape.png");
}

}  // namespace
