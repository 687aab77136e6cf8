/*
 * Checks the Baseboard II scoreboard against a BoardWorld store: label text, base colours sampled
 * from its rendering, and whole frames compared with golden images. The fixture's SetUp stores the
 * style and the two team colours first, and make() then builds the board on the capture chain's
 * pass-through filter and settles it, so each fixture test calls make() before touching the board.
 * Each test then changes values on the store or the board and calls updateScoreboard or
 * updateScoreboardImage before reading labels or pixels.
 */
#include "scoreboard/BaseboardII.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"

#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The same colours SetUp stores as hex strings, for comparing base colours and sampled pixels.
const QColor kAway(0x20, 0x64, 0xA6);
const QColor kHome(0x9C, 0x00, 0x00);

struct BaseboardIIFixture : ::testing::Test {
    BoardWorld world;
    CaptureChain chain;
    std::unique_ptr<BaseboardII> board;

    void SetUp() override {
        world.storage.setStyle(SBStyle::BaseboardII);
        world.storage.setColorAwayTeam("#2064A6");
        world.storage.setColorHomeTeam("#9C0000");
    }
    // Replaces any earlier board, so a test may call it after changing the store to see what a
    // fresh board reads at once.
    BaseboardII& make() {
        board = ScoreboardBase::createWithFilter<BaseboardII>(chain.passThrough, world.services());
        world.settle(*board);
        return *board;
    }
    // Settles first so that lastRendering reflects every change made before the call.
    QImage rendering() {
        world.settle(*board);
        return board->dynamicElement()->lastRendering();
    }
    // The rendering's colour at a point of the board's design.
    QColor colorAt(const QImage& image, QPointF design) const {
        // Two scalings: design units to canvas units through the placed area's width, then canvas
        // to image pixels. For instance, if the area were 740 wide over a design width of 370,
        // unit is 2, and design x 340.5 lands 681 past the area's left before toPixels is applied.
        const QRectF area = board->canvasScoreboardArea();
        const double unit = area.width() / BaseboardII::kDesignWidth;
        const double toPixels = double(image.width()) / board->scoreboardCanvasSize().width();
        const QPointF canvas = area.topLeft() + design * unit;
        return QColor::fromRgb(image.pixel(int(canvas.x() * toPixels), int(canvas.y() * toPixels)));
    }
};

// A tolerance of 6 allows for blending with the grey picture and for edge smoothing at the sampled
// point.
bool near(const QColor& a, const QColor& b) { return pixelDifference(a.rgb(), b.rgb()) <= 6; }

struct InningCase {
    int64_t halfInnings;
    QString shown;
};

TEST_F(BaseboardIIFixture, TheHalfInningCounterReadsAsTopOrBottomOfAnInning) {
    // An even count is the top and an odd count the bottom, with the inning being count / 2 + 1:
    // 17 gives 8 + 1, so BOT 9.
    const InningCase cases[] = {{0, "TOP 1"}, {1, "BOT 1"}, {2, "TOP 2"}, {17, "BOT 9"}};
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.halfInnings);
        board->setAwaySetScore(c.halfInnings);
        board->updateScoreboard();
        EXPECT_EQ(board->awaySetScoreLabel().text(), c.shown);
    }
}

struct OutsCase {
    int64_t outs;
    QString shown;
};

TEST_F(BaseboardIIFixture, OutsAndTheCountAreWrittenOut) {
    // Only one out takes the singular; zero and three are written with "Outs".
    const OutsCase cases[] = {{1, "1 Out"}, {0, "0 Outs"}, {3, "3 Outs"}};
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outs);
        board->setHomeSetScore(c.outs);
        board->updateScoreboard();
        EXPECT_EQ(board->homeSetScoreLabel().text(), c.shown);
    }
    // The two match scores are joined away first, then home, on the away label.
    board->setAwayMatchScore(3);
    board->setHomeMatchScore(2);
    board->updateScoreboard();
    EXPECT_EQ(board->awayMatchScoreLabel().text(), "3-2");
}

TEST_F(BaseboardIIFixture, ABoardMadeFromTheStoreShowsItsDerivedValuesAtOnce) {
    world.storage.setAwaySetScore(5);
    world.storage.setHomeSetScore(2);
    world.storage.setAwayMatchScore(1);
    world.storage.setHomeMatchScore(2);
    world.storage.setHomeScore(3);
    world.storage.setAwayScore(10);
    make();
    // The store's 5 half innings read as BOT 3 without any update call, since make() alone must
    // derive the text.
    EXPECT_EQ(board->awaySetScoreLabel().text(), "BOT 3");
    EXPECT_EQ(board->homeSetScoreLabel().text(), "2 Outs");
    EXPECT_EQ(board->awayMatchScoreLabel().text(), "1-2");
    EXPECT_EQ(board->homeScoreLabel().text(), "3");
    EXPECT_EQ(board->awayScoreLabel().text(), "10");
    EXPECT_EQ(board->scoreboardName(), "Baseboard II");
    EXPECT_EQ(board->homeLabel().textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(board->homeScoreLabel().fontSize(), 32);
    EXPECT_EQ(board->homeScoreLabel().textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(board->awaySetScoreLabel().textColor(), QColor(Qt::black));
    EXPECT_EQ(board->awaySetScoreLabel().fontSize(), 22);
}

struct BaseCase {
    const char* name;
    int64_t occupied;
    int64_t halfInnings;
    QColor first, second, third;
};

TEST_F(BaseboardIIFixture, OccupiedBasesLightUpInTheBattingSidesColour) {
    // The occupied value is read bit by bit, first base as the lowest: 5 lights first and third
    // and 7 lights all three, while 8 sets only a higher bit and lights none. An even count of
    // half innings (4) gives the away colour and an odd one (5) the home colour.
    const BaseCase cases[] = {
        {"first and third, top of the third", 5, 4, kAway, Qt::white, kAway},
        {"first and third, bottom of the third", 5, 5, kHome, Qt::white, kHome},
        {"only the bit above the bases", 8, 4, Qt::white, Qt::white, Qt::white},
        {"bases loaded, bottom of the first", 7, 1, kHome, kHome, kHome},
    };
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board->setAwaySetScore(c.halfInnings);
        // The bases ride on other value 1.
        board->setOtherValue1(c.occupied);
        // The remote link redraws the background after changing the bases.
        board->updateScoreboardImage();
        EXPECT_EQ(board->baseColor(1).toQColor(), c.first);
        EXPECT_EQ(board->baseColor(2).toQColor(), c.second);
        EXPECT_EQ(board->baseColor(3).toQColor(), c.third);
        const QImage image = rendering();
        // The three points are the design centres of first, second and third base.
        EXPECT_TRUE(near(colorAt(image, {340.5, 97}), c.first)) << colorAt(image, {340.5, 97}).name().toStdString();
        EXPECT_TRUE(near(colorAt(image, {317.5, 78}), c.second)) << colorAt(image, {317.5, 78}).name().toStdString();
        EXPECT_TRUE(near(colorAt(image, {294.5, 97}), c.third)) << colorAt(image, {294.5, 97}).name().toStdString();
    }
    // Indexes outside 1 to 3 fall back to white.
    EXPECT_EQ(board->baseColor(0).toQColor(), QColor(Qt::white));
    EXPECT_EQ(board->baseColor(4).toQColor(), QColor(Qt::white));
}

TEST_F(BaseboardIIFixture, TheCounterAndItsCaptionGoWithAnEmptyCaption) {
    world.storage.setPeriod(45);
    make();
    EXPECT_EQ(board->gameTypeLabel().text(), "Pitches");
    EXPECT_EQ(board->periodLabel().text(), "45");
    EXPECT_FALSE(board->gameTypeLabel().isHidden());
    EXPECT_FALSE(board->periodLabel().isHidden());
    // The caption stays to the left of the counter; the + 1 allows the two boxes to touch.
    EXPECT_LT(board->gameTypeLabel().frame().right(), board->periodLabel().frame().left() + 1);

    // An empty caption hides both the caption and its counter, and restoring the caption brings
    // the counter back.
    world.storage.setGameType("");
    board->updateScoreboard();
    EXPECT_TRUE(board->gameTypeLabel().isHidden());
    EXPECT_TRUE(board->periodLabel().isHidden());
    world.storage.setGameType("Pitches");
    board->updateScoreboard();
    EXPECT_FALSE(board->periodLabel().isHidden());
}

TEST_F(BaseboardIIFixture, AnEmptyDescriptionDropsTheDarkStripButNotTheHeight) {
    world.storage.setGameDescription("World Series, Game 7");
    make();
    const QRectF placed = board->canvasScoreboardArea();
    EXPECT_FALSE(board->gameDescriptionLabel().isHidden());
    const QImage withStrip = board->createBackgroundImage();
    const double scale = withStrip.devicePixelRatio();
    // Above 140 at design point (100, 10), scaled by the image's device pixel ratio, means the
    // dark description strip is drawn there.
    EXPECT_GT(alphaAt(withStrip, int(100 * scale), int(10 * scale)), 140);

    world.storage.setGameDescription("");
    board->updateScoreboardImage();
    EXPECT_TRUE(board->gameDescriptionLabel().isHidden());
    const QImage without = board->scoreboardImageView()->image();
    EXPECT_EQ(alphaAt(without, int(100 * scale), int(10 * scale)), 0);
    // Dropping the strip keeps the image size, the 370 by 155 area and the board's place on the
    // canvas.
    EXPECT_EQ(without.size(), withStrip.size());
    EXPECT_EQ(board->scoreboardArea().size(), QSizeF(370, 155));
    EXPECT_EQ(board->canvasScoreboardArea(), placed);
}

TEST_F(BaseboardIIFixture, RunsStopAt999) {
    world.storage.setHomeScore(12);
    make();
    // Recorded only from here, so the setup score of 12 is not counted.
    NotificationRecorder recorder(world.center);
    board->setHomeScore(999);
    EXPECT_EQ(board->homeScoreLabel().text(), "999");
    board->setHomeScore(1000);
    EXPECT_EQ(world.storage.homeScore(), 999);
    EXPECT_EQ(board->homeScoreLabel().text(), "999");
    // Exactly one notification: the one for 999, since 1000 is held at 999 and changes nothing.
    EXPECT_EQ(recorder.named(QString::fromLatin1(VDHomeScoreNotification)).size(), 1u);
    board->setAwayScore(-2);
    // A negative score is shown as 0.
    EXPECT_EQ(board->awayScoreLabel().text(), "0");
}

TEST(BaseboardIIFirstRunTest, TheCaptionBecomesPitchesOnceOnly) {
    BoardWorld world;
    world.storage.setStyle(SBStyle::BaseboardII);
    {
        // Built from the services alone, with no filter, since only the store and defaults are
        // checked.
        BaseboardII board(world.services());
        EXPECT_EQ(world.storage.gameType(), "Pitches");
        EXPECT_EQ(board.gameTypeLabel().text(), "Pitches");
        // The defaults key marks the first run, so the second board leaves the stored caption as
        // it finds it.
        EXPECT_TRUE(world.boardDefaults.boolForKey(BaseboardII::kValuesSetKey));
    }
    world.storage.setGameType("Pitch #");
    BaseboardII again(world.services());
    EXPECT_EQ(world.storage.gameType(), "Pitch #");
    EXPECT_EQ(again.gameTypeLabel().text(), "Pitch #");
}

TEST(BaseboardIIFactoryTest, TheFactoryBuildsItForStyle11) {
    BoardWorld world;
    world.storage.setStyle(SBStyle::BaseboardII);
    CaptureChain chain;
    auto board = ScoreboardFactory::createBoard(SBStyle::BaseboardII, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Baseboard II");
}

// The blended camera frame of a Baseboard II on a grey picture.
QImage compositeBaseboardII(BoardWorld& world, QSize frameSize) {
    // Values at the edge of what the board shows: a three-digit score on each side, long team
    // names, a description, the first and third bases, and the pitch counter.
    world.storage.setStyle(SBStyle::BaseboardII);
    world.storage.setColorAwayTeam("#2064A6");
    world.storage.setColorHomeTeam("#9C0000");
    world.storage.setHomeTeam("Sacramento Thunderbirds");
    world.storage.setAwayTeam("Chattanooga Mountaineers");
    world.storage.setHomeScore(128);
    world.storage.setAwayScore(999);
    world.storage.setGameDescription("Regional Final");
    world.storage.setAwaySetScore(5);
    world.storage.setHomeSetScore(1);
    world.storage.setAwayMatchScore(3);
    world.storage.setHomeMatchScore(2);
    world.storage.setOtherValue1(5);
    world.storage.setPeriod(45);
    return compositeOnGrey<BaseboardII>(world, frameSize);
}

TEST(BaseboardIIGoldenTest, Portrait1080p) {
    BoardWorld world;
    // Orientation 1 goes with the portrait frame and 3 with the landscape frame, as in the
    // placement test's canvases.
    world.orientation = 1;
    expectMatchesGolden(compositeBaseboardII(world, QSize(1080, 1920)), "baseboardii-1080p-portrait.png");
}

TEST(BaseboardIIGoldenTest, Landscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeBaseboardII(world, QSize(1920, 1080)), "baseboardii-1080p-landscape.png");
}

}  // namespace
