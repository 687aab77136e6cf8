/*
 * Checks the Flipboard against a fresh BoardWorld in each test. It covers the game type the board
 * writes to the store only on first creation, and the text, fonts and alignment its labels take
 * from the store. It also covers how a long name shrinks, which style the factory builds it for,
 * whole camera frames compared with reference pictures, and that a 4K setting keeps the layout
 * while drawing twice the pixels. Boards are built either straight from the world's services or
 * through a CaptureChain, so their rendering can be read back.
 */
#include "scoreboard/Flipboard.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/ScoreboardFactory.h"

#include "GoldenImage.h"
#include "ScoreboardTestSupport.h"

#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(FlipboardTest, FirstCreationSetsTheGameTypeOnce) {
    BoardWorld world;
    EXPECT_EQ(world.storage.gameType(), "Game");
    {
        // The inner scope destroys this first board before the second is made, so the second sees
        // only the store and the defaults flag left behind.
        Flipboard board(world.services());
        EXPECT_EQ(world.storage.gameType(), "Set");
        EXPECT_EQ(board.gameTypeLabel().text(), "Set");
        EXPECT_TRUE(world.boardDefaults.boolForKey(Flipboard::kValuesSetKey));
    }
    // With kValuesSetKey already true, a game type set afterwards must survive the next board's
    // creation instead of being reset to "Set".
    world.storage.setGameType("Match");
    Flipboard again(world.services());
    EXPECT_EQ(world.storage.gameType(), "Match");
    EXPECT_EQ(again.gameTypeLabel().text(), "Match");
}

TEST(FlipboardTest, LabelsAreFilledFromTheStore) {
    BoardWorld world;
    world.storage.setHomeTeam("Tigers");
    world.storage.setAwayTeam("Lions");
    world.storage.setHomeScore(12);
    world.storage.setAwayScore(7);
    world.storage.setPeriod(2);
    Flipboard board(world.services());
    EXPECT_EQ(board.scoreboardName(), "Flipboard");
    EXPECT_EQ(board.homeLabel().text(), "Tigers");
    EXPECT_EQ(board.awayLabel().text(), "Lions");
    EXPECT_EQ(board.homeScoreLabel().text(), "12");
    // The away 7 shows as "07" while the home 12 is unchanged, so a one-digit score gains a
    // leading zero.
    EXPECT_EQ(board.awayScoreLabel().text(), "07");
    EXPECT_EQ(board.periodLabel().text(), "2");
    EXPECT_EQ(board.homeLabel().fontName(), "HelveticaNeue-Bold");
    EXPECT_EQ(board.homeLabel().fontSize(), 24);
    EXPECT_EQ(board.homeScoreLabel().fontName(), "Arial-BoldMT");
    EXPECT_EQ(board.homeScoreLabel().fontSize(), 68);
    // Masking keeps only the horizontal bits, so any vertical alignment flag the label also
    // carries does not affect the comparison.
    EXPECT_EQ(board.homeScoreLabel().textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(board.periodLabel().textColor(), QColor(Qt::black));
    EXPECT_TRUE(board.gameDescriptionLabel().isHidden());
    EXPECT_FALSE(board.hasGameClockLabel());
}

TEST(FlipboardTest, ALongNameShrinksToAQuarterAndIsThenCut) {
    BoardWorld world;
    Flipboard board(world.services());
    board.setHomeLabelText("The Royal and Ancient Municipal Borough Rovers Football Club Reserves");
    const TextBlock& block = board.homeLabel().textBlock();
    // A quarter is the floor of the shrink; a name this long still does not fit at that size, so
    // the block is also cut.
    EXPECT_DOUBLE_EQ(block.fontScale(), 0.25);
    EXPECT_TRUE(block.isTruncated());
}

TEST(FlipboardTest, TheFactoryBuildsItForStyleZeroOnly) {
    BoardWorld world;
    CaptureChain chain;
    auto board = ScoreboardFactory::createBoard(SBStyle::Flipboard, chain.passThrough, world.services());
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->isAttached());
    EXPECT_EQ(board->scoreboardName(), "Flipboard");
    CaptureChain other;
    // A style outside the board styles yields no board.
    EXPECT_FALSE(ScoreboardFactory::createBoard(SBStyle::Count, other.passThrough, world.services()));
    // Even after the refusal, the pass-through holds exactly two targets.
    EXPECT_EQ(other.passThrough->targets().size(), 2u);
}

// The blended camera frame of a Flipboard on a grey picture.
QImage compositeFlipboard(BoardWorld& world, QSize frameSize) {
    world.storage.setHomeTeam("TIGERS");
    world.storage.setAwayTeam("LIONS");
    world.storage.setHomeScore(12);
    world.storage.setAwayScore(7);
    world.storage.setPeriod(2);
    // The shared helper builds the board through a capture chain, settles it and returns the last
    // blended frame, or a null image when no frame came out.
    return compositeOnGrey<Flipboard>(world, frameSize);
}

TEST(FlipboardTest, GoldenPortrait1080p) {
    BoardWorld world;
    world.orientation = 1;
    expectMatchesGolden(compositeFlipboard(world, QSize(1080, 1920)), "flipboard-1080p-portrait.png");
}

TEST(FlipboardTest, GoldenLandscape1080p) {
    BoardWorld world;
    world.orientation = 3;
    expectMatchesGolden(compositeFlipboard(world, QSize(1920, 1080)), "flipboard-1080p-landscape.png");
}

TEST(FlipboardTest, FourKRendersTheSameLayoutAtTwiceTheResolution) {
    BoardWorld hd;
    CaptureChain hdChain;
    auto hdBoard = ScoreboardBase::createWithFilter<Flipboard>(hdChain.passThrough, hd.services());
    hd.settle(*hdBoard);

    BoardWorld uhd;
    uhd.settings.setVideoResolutionType(VideoResolutionType::UHD4K);
    CaptureChain uhdChain;
    auto uhdBoard = ScoreboardBase::createWithFilter<Flipboard>(uhdChain.passThrough, uhd.services());
    uhd.settle(*uhdBoard);

    // Same canvas and geometry; twice the pixels.
    EXPECT_EQ(uhdBoard->scoreboardCanvasSize(), QSize(1080, 1920));
    // The design-unit geometry must not depend on the resolution setting.
    EXPECT_EQ(uhdBoard->getArea(), hdBoard->getArea());
    const QImage small = hdBoard->dynamicElement()->lastRendering();
    const QImage large = uhdBoard->dynamicElement()->lastRendering();
    // The 4K render is twice 1080 by 1920 in each direction.
    ASSERT_EQ(large.size(), QSize(2160, 3840));
    // Both renders use the same ink threshold of 16. The doubled bounds may be off by up to 3
    // pixels in position and 4 in size, since both edges of a span can round.
    const QRect smallInk = inkBounds(small, 16);
    const QRect largeInk = inkBounds(large, 16);
    EXPECT_NEAR(largeInk.left(), 2 * smallInk.left(), 3);
    EXPECT_NEAR(largeInk.top(), 2 * smallInk.top(), 3);
    EXPECT_NEAR(largeInk.width(), 2 * smallInk.width(), 4);
    EXPECT_NEAR(largeInk.height(), 2 * smallInk.height(), 4);
    // Sharp: the digits' edges step from card to white within a 4K pixel or two, where the
    // 1080 render stretched to 4K needs twice as many.
    const QImage upscaled = small.scaled(large.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect score = uhdBoard->homeScoreLabel().frame().toRect();
    auto steepestStep = [&](const QImage& image) {
        int steepest = 0;
        // The score frame is in canvas units, so it is doubled to reach 4K pixels. Every fourth
        // row is sampled and the largest grey change between neighbouring pixels is kept; a pixel
        // of grey 40 beside one of 255 gives 215.
        for (int y = 2 * score.top(); y < 2 * score.bottom(); y += 4)
            for (int x = 2 * score.left(); x < 2 * score.right(); ++x)
                steepest = std::max(steepest, std::abs(qGray(image.pixel(x + 1, y)) - qGray(image.pixel(x, y))));
        return steepest;
    };
    // The native render must beat the stretched one by more than 20 grey levels.
    EXPECT_GT(steepestStep(large), steepestStep(upscaled) + 20);
}

}  // namespace
