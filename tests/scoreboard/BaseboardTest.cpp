/*
 * Tests the Baseboard scoreboard against a fake world of stored settings and a pass-through
 * capture chain. It covers labels filled from the store with their fonts, score limits and
 * notifications, shrinking long text, the background plate's shape, and pixel-exact golden frames.
 * The fixture sets the style in SetUp, then make() builds the board through the filter factory and
 * settles it, so every fixture test calls make() before touching board. rendering() settles again
 * first, so it returns the picture after any pending change. The golden tests build their own
 * world and set the orientation before compositing.
 */
#include "scoreboard/Baseboard.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardNotifications.h"

#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct BaseboardFixture : ::testing::Test {
    BoardWorld world;
    CaptureChain chain;
    std::unique_ptr<Baseboard> board;

    // Runs before every test body, so any board built by make() reads a store already set to the
    // Baseboard style.
    void SetUp() override { world.storage.setStyle(SBStyle::Baseboard); }

    Baseboard& make() {
        // Assigning replaces any earlier board, which the score test relies on when it calls
        // make() on each pass of its loop.
        board = ScoreboardBase::createWithFilter<Baseboard>(chain.passThrough, world.services());
        world.settle(*board);
        return *board;
    }
    QImage rendering() {
        world.settle(*board);
        return board->dynamicElement()->lastRendering();
    }
};

TEST_F(BaseboardFixture, LabelsAreFilledFromTheStoreInTheirFaces) {
    world.storage.setHomeTeam("Cubs");
    world.storage.setAwayTeam("Sox");
    world.storage.setHomeScore(4);
    world.storage.setAwayScore(11);
    world.storage.setPeriod(7);
    world.storage.setGameType("Inning");
    make();
    EXPECT_EQ(board->scoreboardName(), "Baseboard");
    EXPECT_EQ(board->homeLabel().text(), "Cubs");
    EXPECT_EQ(board->awayLabel().text(), "Sox");
    EXPECT_EQ(board->homeScoreLabel().text(), "4");
    EXPECT_EQ(board->awayScoreLabel().text(), "11");
    EXPECT_EQ(board->periodLabel().text(), "7");
    EXPECT_EQ(board->gameTypeLabel().text(), "Inning");
    EXPECT_TRUE(board->gameDescriptionLabel().isHidden());

    EXPECT_EQ(board->homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board->homeLabel().fontSize(), 24);
    EXPECT_EQ(board->homeLabel().textColor(), QColor(Qt::white));
    EXPECT_EQ(board->homeLabel().shadowColor(), QColor(Qt::black));
    for (Label* digits : {&board->homeScoreLabel(), &board->awayScoreLabel(), &board->periodLabel()}) {
        EXPECT_EQ(digits->fontName(), "DS-Digital");
        EXPECT_EQ(digits->textColor(), QColor(Qt::red));
        // Only the horizontal alignment bits are compared, so any vertical alignment passes.
        EXPECT_EQ(digits->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
    EXPECT_EQ(board->homeScoreLabel().shadowColor(), QColor(Qt::black));
    EXPECT_EQ(board->homeScoreLabel().shadowOffset(), QPointF(1, 1));
    // Passes when the period digits cast no visible shadow: either the shadow colour is invalid or
    // its alpha is zero.
    EXPECT_FALSE(board->periodLabel().shadowColor().isValid() && board->periodLabel().shadowColor().alpha() > 0);
    EXPECT_EQ(board->gameTypeLabel().fontName(), "Arial-BoldMT");
    EXPECT_FALSE(board->hasGameClockLabel());
}

// One score input: the value given to the board, what the store should then hold, the label text,
// and whether a score notification is expected.
struct ScoreCase {
    const char* name;
    int64_t given;
    int64_t stored;
    QString shown;
    bool posted;
};

TEST_F(BaseboardFixture, ScoresRunFromZeroTo999) {
    // Both stored scores start at 12 so a refused value shows: 1000 leaves the store and label at
    // 12 and posts nothing, while -3 is clamped to 0 and still posted.
    const ScoreCase cases[] = {
        {"three digits are shown", 999, 999, "999", true},
        {"1000 is refused", 1000, 12, "12", false},
        {"a negative score shows 0", -3, 0, "0", true},
    };
    for (const auto& c : cases) {
        for (const bool home : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (home ? " (home)" : " (away)"));
            world.storage.setHomeScore(12);
            world.storage.setAwayScore(12);
            // A fresh board for each pass keeps one side's change from carrying into the next
            // case.
            make();
            // The recorder starts after make(), so only notifications from the setter below are
            // counted.
            NotificationRecorder recorder(world.center);
            if (home)
                board->setHomeScore(c.given);
            else
                board->setAwayScore(c.given);
            EXPECT_EQ(home ? world.storage.homeScore() : world.storage.awayScore(), c.stored);
            EXPECT_EQ((home ? board->homeScoreLabel() : board->awayScoreLabel()).text(), c.shown);
            const char* name = home ? VDHomeScoreNotification : VDAwayScoreNotification;
            // An empty list for that notification name means nothing was posted.
            EXPECT_EQ(recorder.named(QString::fromLatin1(name)).empty(), !c.posted);
        }
    }
}

struct ShrinkCase {
    const char* name;
    // Pointer to the Baseboard accessor that returns the label under test, called through the
    // board in the loop below.
    Label& (Baseboard::*label)() const;
    QString text;
};

TEST_F(BaseboardFixture, LongTextsShrinkWithinTheirLabelsInsteadOfBeingCut) {
    make();
    const ShrinkCase cases[] = {
        {"team name", &Baseboard::homeLabel, "Featherstonehaugh"},
        {"three-digit score", &Baseboard::awayScoreLabel, "888"},
        {"game type", &Baseboard::gameTypeLabel, "Extra Innings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Label& label = ((*board).*c.label)();
        label.setText(c.text);
        const TextBlock& block = label.textBlock();
        // A scale below 1.0 shows the text was shrunk to fit. 0.25 is the lowest scale the test
        // accepts, and no truncation means the whole text is kept.
        EXPECT_LT(block.fontScale(), 1.0);
        EXPECT_GE(block.fontScale(), 0.25);
        EXPECT_FALSE(block.isTruncated());
    }
}

TEST_F(BaseboardFixture, TheRightmostUnitOfThePlateStaysClear) {
    make();
    const QImage plate = board->createBackgroundImage();
    const double scale = plate.devicePixelRatio();
    // The plate is 370 design units wide at the image's device pixel ratio. Subtracting 1e-9 keeps
    // a product such as 370 × 2 = 740 from rounding up to 741 because of floating-point noise.
    ASSERT_EQ(plate.width(), int(std::ceil(370 * scale - 1e-9)));
    const int middle = plate.height() / 2;
    // The last pixel column, inside the rightmost design unit, must be fully transparent, while x
    // = 367 units must be fully opaque.
    EXPECT_EQ(alphaAt(plate, plate.width() - 1, middle), 0);
    EXPECT_EQ(alphaAt(plate, int(367 * scale), middle), 255);
    EXPECT_EQ(alphaAt(plate, 0, 0), 0) << "rounded corner";
    // The away window: near-black inside a near-white frame.
    const QRgb inside = plate.pixel(int(30 * scale), int(75 * scale));
    EXPECT_LT(qGray(inside), 8);
    const QRgb frame = plate.pixel(int(77 * scale), int(41 * scale));
    EXPECT_GT(qGray(frame), 240);
}

TEST_F(BaseboardFixture, TeamColoursDoNotChangeThePicture) {
    make();
    const QImage before = rendering();
    world.storage.setColorHomeTeam("Red");
    world.storage.setColorAwayTeam("Blue");
    board->updateScoreboardImage();
    // The picture must be byte-equal after both team colours change and the image is redrawn, so
    // this board does not draw them.
    EXPECT_EQ(rendering(), before);
}

TEST(BaseboardFactoryTest, TheFactoryBuildsItForStyle3) {
    BoardWorld world;
    world.storage.setStyle(SBStyle::Baseboard);
    CaptureChain chain;
    // Built through the factory instead of createWithFilter, and expected to come back already
    // attached.
    auto board = ScoreboardFactory::createBoard(SBStyle::Baseboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Baseboard");
}

// The blended camera frame of a Baseboard on a grey picture.
QImage compositeBaseboard(BoardWorld& world, QSize frameSize) {
    // Long team names and a three-digit home score push the labels toward their limits in the
    // golden frames.
    world.storage.setStyle(SBStyle::Baseboard);
    world.storage.setHomeTeam("Thunderbirds");
    world.storage.setAwayTeam("Mountaineers");
    world.storage.setHomeScore(128);
    world.storage.setAwayScore(7);
    world.storage.setPeriod(9);
    world.storage.setGameType("Inning");
    return compositeOnGrey<Baseboard>(world, frameSize);
}

TEST(BaseboardGoldenTest, Portrait1080p) {
    BoardWorld world;
    // Orientation 1 is the portrait canvas, 1080 × 1920.
    world.orientation = 1;
    expectMatchesGolden(compositeBaseboard(world, QSize(1080, 1920)), "baseboard-1080p-portrait.png");
}

TEST(BaseboardGoldenTest, Landscape1080p) {
    BoardWorld world;
    // Orientation 3 is the landscape canvas, 1920 × 1080.
    world.orientation = 3;
    expectMatchesGolden(compositeBaseboard(world, QSize(1920, 1080)), "baseboard-1080p-landscape.png");
}

}  // namespace
