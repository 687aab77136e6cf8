/*
 * Tests how a board is sized and placed on the recording canvas and on screen, using a Flipboard
 * as the sample. BoardPlacement maps a resolution and orientation to a canvas size. It derives a
 * scale factor from the canvas width over a design width (640 in portrait, 1136 in landscape,
 * going by the worked values below) times the scale percentage, and scales the stored margins by
 * that same factor. Placed::build writes the settings and store before creating the board, and the
 * tests then compare view frames against hand-computed rectangles. The last test turns a built
 * board and checks that it is moved, not rescaled.
 */
#include "scoreboard/BoardPlacement.h"
#include "scoreboard/Flipboard.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"

#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Absolute tolerance for frame comparisons, in canvas pixels.
constexpr double kTolerance = 1e-6;

// Compares each field separately, so a failure names the one that is off.
void expectRect(const QRectF& actual, const QRectF& expected, double tolerance = kTolerance) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// A Flipboard (370 × 130 design units) put into a capture chain.
struct Placed {
    BoardWorld world;
    CaptureChain chain;
    std::unique_ptr<Flipboard> board;

    // Resolution, orientation, location, percentage and margins go into the world and store first,
    // because createWithFilter is handed those services when it builds the board. The default
    // margins are 20 on every side, in design units.
    void build(VideoResolutionType resolution, int64_t orientation, ScoreboardLocation location,
               int64_t scalePercentage = 100, const QString& margins = QStringLiteral("{20, 20, 20, 20}")) {
        world.settings.setVideoResolutionType(resolution);
        world.orientation = orientation;
        world.storage.setScoreboardLocation(location);
        world.storage.setScalePercentage(scalePercentage);
        world.storage.setMargins(margins);
        board = ScoreboardBase::createWithFilter<Flipboard>(chain.passThrough, world.services());
    }
    // The board's frame on the canvas is the frame of its image view.
    QRectF boardFrame() const { return board->scoreboardImageView()->frame(); }
};

TEST(BoardPlacementTest, CanvasOfEachRecordingResolution) {
    struct Case {
        VideoResolutionType resolution;
        QSize portrait;
    };
    for (const Case& c : {Case{VideoResolutionType::HD1080, {1080, 1920}}, Case{VideoResolutionType::HD720, {720, 1280}},
                          Case{VideoResolutionType::UHD4K, {1080, 1920}},
                          Case{VideoResolutionType::HD1080At60, {1080, 1920}},
                          Case{VideoResolutionType::HD720At60, {720, 1280}}}) {
        SCOPED_TRACE(static_cast<int>(c.resolution));
        EXPECT_EQ(BoardPlacement::canvasSize(c.resolution, 1), c.portrait);
        EXPECT_EQ(BoardPlacement::canvasSize(c.resolution, 2), c.portrait);
        // Orientations 1 and 2 keep the portrait size, while 3 and 4 swap width and height. UHD4K
        // shares the 1080 canvas.
        EXPECT_EQ(BoardPlacement::canvasSize(c.resolution, 3), c.portrait.transposed());
        EXPECT_EQ(BoardPlacement::canvasSize(c.resolution, 4), c.portrait.transposed());
    }
    // Values outside the enum give no canvas rather than a default one.
    EXPECT_FALSE(BoardPlacement::canvasSize(static_cast<VideoResolutionType>(5), 1).has_value());
    EXPECT_FALSE(BoardPlacement::canvasSize(static_cast<VideoResolutionType>(-1), 1).has_value());
}

TEST(BoardPlacementTest, ScaleFactorFollowsCanvasOrientationAndPercentage) {
    // Portrait: 1080 / 640 = 1.6875. Landscape divides by 1136 instead, and at 50 percent 1.6875
    // halves to 0.84375.
    EXPECT_DOUBLE_EQ(BoardPlacement::scaleFactor(QSizeF(1080, 1920), 1, 100), 1.6875);
    EXPECT_DOUBLE_EQ(BoardPlacement::scaleFactor(QSizeF(1920, 1080), 3, 100), 1920.0 / 1136.0);
    EXPECT_DOUBLE_EQ(BoardPlacement::scaleFactor(QSizeF(1080, 1920), 1, 50), 0.84375);
    // The percentage is a single-precision fraction, widened.
    EXPECT_EQ(BoardPlacement::scaleFactor(QSizeF(640, 1136), 1, 33), static_cast<double>(0.33f));
}

TEST(BoardPlacementTest, BottomCentreAt1080pPortrait) {
    Placed p;
    p.build(VideoResolutionType::HD1080, 1, ScoreboardLocation::BottomCenter);
    EXPECT_EQ(p.board->scoreboardCanvasSize(), QSize(1080, 1920));
    EXPECT_DOUBLE_EQ(p.board->scaleFactor(), 1.6875);
    const EdgeInsets margins = p.board->scoreboardMargins();
    // The stored margin of 20 times 1.6875 gives 33.75.
    EXPECT_DOUBLE_EQ(margins.bottom, 33.75);
    EXPECT_DOUBLE_EQ(margins.left, 33.75);
    // Design-size corner first, then scaled about the bottom centre.
    EXPECT_EQ(p.board->currentDrawPoint(), QPointF(355, 1920 - 130 - 33.75));
    // The scaled size is 370 × 1.6875 = 624.375 by 130 × 1.6875 = 219.375, centred on x = 540,
    // with its bottom 33.75 above 1920.
    expectRect(p.boardFrame(), QRectF(540 - 624.375 / 2, 1920 - 33.75 - 219.375, 624.375, 219.375));
    // Views keep their place inside the board: the away name sits at (25, 13) design units.
    const QRectF board = p.boardFrame();
    // Subview offsets and sizes in design units are multiplied by the same 1.6875 and added to the
    // board's corner.
    expectRect(p.board->awayLabel().frame(),
               QRectF(board.x() + 25 * 1.6875, board.y() + 13 * 1.6875, 106 * 1.6875, 24 * 1.6875));
    expectRect(p.board->homeScoreLabel().frame(),
               QRectF(board.x() + 239 * 1.6875, board.y() + 47 * 1.6875, 120 * 1.6875, 72 * 1.6875));
}

TEST(BoardPlacementTest, BottomCentreAt1080pLandscape) {
    Placed p;
    p.build(VideoResolutionType::HD1080, 3, ScoreboardLocation::BottomCenter);
    const double s = 1920.0 / 1136.0;
    EXPECT_EQ(p.board->scoreboardCanvasSize(), QSize(1920, 1080));
    EXPECT_DOUBLE_EQ(p.board->scaleFactor(), s);
    // The same centring, on x = 960, with the bottom margin 20 × s above 1080, where s ≈ 1.690.
    expectRect(p.boardFrame(), QRectF(960 - 370 * s / 2, 1080 - 20 * s - 130 * s, 370 * s, 130 * s));
}

TEST(BoardPlacementTest, TopLeftAtHalfScale) {
    Placed p;
    p.build(VideoResolutionType::HD1080, 1, ScoreboardLocation::TopLeft, 50);
    EXPECT_DOUBLE_EQ(p.board->scaleFactor(), 0.84375);
    // Margins and size both use 0.84375: 20 becomes 16.875, 370 becomes 312.1875, and 130 becomes
    // 109.6875.
    expectRect(p.boardFrame(), QRectF(16.875, 16.875, 312.1875, 109.6875));
}

TEST(BoardPlacementTest, EveryLocationKeepsItsScaledMarginsToItsEdges) {
    // Unequal margins, so a wrong side shows.
    const QString margins = QStringLiteral("{10, 20, 30, 40}");  // top, left, bottom, right
    // The checks treat values 0–2 as the top row and 3–5 as the bottom row, with 0 and 3 at the
    // left, 1 and 4 centred, and 2 and 5 at the right.
    for (int l = 0; l <= 5; ++l) {
        SCOPED_TRACE(l);
        Placed p;
        p.build(VideoResolutionType::HD720, 1, static_cast<ScoreboardLocation>(l), 100, margins);
        // 720 / 640 = 1.125 for the HD720 portrait canvas.
        const double s = 720.0 / 640.0;
        const QRectF r = p.boardFrame();
        EXPECT_NEAR(r.width(), 370 * s, kTolerance);
        EXPECT_NEAR(r.height(), 130 * s, kTolerance);
        if (l == 0 || l == 3) {
            EXPECT_NEAR(r.left(), 20 * s, kTolerance);
        }
        if (l == 1 || l == 4) {
            // Centred boards ignore the side margins and sit on half of 720.
            EXPECT_NEAR(r.center().x(), 360, kTolerance);
        }
        if (l == 2 || l == 5) {
            EXPECT_NEAR(r.right(), 720 - 40 * s, kTolerance);
        }
        if (l <= 2) {
            EXPECT_NEAR(r.top(), 10 * s, kTolerance);
        }
        if (l >= 3) {
            EXPECT_NEAR(r.bottom(), 1280 - 30 * s, kTolerance);
        }
    }
}

TEST(BoardPlacementTest, SevenTwentyResolutionsUseTheSmallCanvas) {
    for (auto resolution : {VideoResolutionType::HD720, VideoResolutionType::HD720At60}) {
        Placed p;
        p.build(resolution, 1, ScoreboardLocation::BottomCenter);
        EXPECT_EQ(p.board->scoreboardCanvasSize(), QSize(720, 1280));
        EXPECT_DOUBLE_EQ(p.board->scaleFactor(), 720.0 / 640.0);
    }
}

TEST(BoardPlacementTest, ScreenRectangleOnAPhoneSizedScreen) {
    Placed p;
    p.world.screen = QSizeF(812, 375);  // either order
    p.build(VideoResolutionType::HD1080, 1, ScoreboardLocation::BottomCenter);
    // The canvas is fitted to the screen width: r = 375 / 1080 ≈ 0.347, so 1920 becomes about
    // 666.7, and the leftover height is split evenly as padding above and below.
    const double r = 375.0 / 1080.0;
    const double padY = (812 - 1920 * r) / 2;
    EXPECT_NEAR(padY, (812 - 666.6666667) / 2, 1e-6);
    const double nw = 624.375 * r, nh = 219.375 * r;
    // The board's canvas rectangle is multiplied by r and shifted down by padY.
    expectRect(p.board->getArea(), QRectF(375.0 / 2 - nw / 2, 812 - (33.75 * r + padY) - nh, nw, nh));

    // screenRect called directly: a 100 × 50 rectangle at the top right, with margins of 10, lands
    // 10 × r from the right edge and 10 × r plus padY from the top.
    const QRectF topRight = BoardPlacement::screenRect(QRectF(0, 0, 100, 50), QSizeF(1080, 1920), QSizeF(375, 812), 1,
                                                       ScoreboardLocation::TopRight, EdgeInsets{10, 10, 10, 10});
    expectRect(topRight, QRectF(375 - 10 * r - 100 * r, 10 * r + padY, 100 * r, 50 * r));
}

TEST(BoardPlacementTest, TurningReplacesTheBoardForTheNewCanvas) {
    Placed p;
    p.build(VideoResolutionType::HD1080, 1, ScoreboardLocation::BottomCenter);
    p.world.settle(*p.board);
    const QRectF portraitName = p.board->awayLabel().frame();
    const int64_t rendersBefore = p.board->renderCount();

    p.board->changeOrienation(1);  // the orientation it has: nothing at all
    EXPECT_EQ(p.board->scoreboardCanvasSize(), QSize(1080, 1920));
    EXPECT_EQ(p.board->awayLabel().frame(), portraitName);
    // No display is pending, so passing the unchanged orientation triggered no redraw.
    EXPECT_FALSE(p.board->dynamicElement()->hasPendingDisplay());

    p.board->changeOrienation(3);
    EXPECT_EQ(p.board->sbOrientation(), 3);
    EXPECT_EQ(p.board->scoreboardCanvasSize(), QSize(1920, 1080));
    // Turning marks the first branding element as needing an update.
    EXPECT_TRUE(p.world.storage.brandingOne().updatedNeeded());
    const double s = 1920.0 / 1136.0;
    const QRectF board = p.boardFrame();
    EXPECT_NEAR(board.bottom(), 1080 - 20 * s, kTolerance);
    EXPECT_NEAR(board.center().x(), 960, kTolerance);
    // The labels were scaled once, in portrait, and moved with the corner.
    const QRectF name = p.board->awayLabel().frame();
    // The width stays at the portrait 106 × 1.6875 rather than becoming 106 × s.
    EXPECT_NEAR(name.width(), 106 * 1.6875, kTolerance);
    EXPECT_NEAR(name.x() - portraitName.x(), 960 - 540, kTolerance);
    // The corner's vertical move is the landscape corner minus the portrait one; both keep the 130
    // height with their own scaled margin of 20.
    const double cornerMove = (1080 - 130 - 20 * s) - (1920 - 130 - 20 * 1.6875);
    EXPECT_NEAR(name.y() - portraitName.y(), cornerMove, kTolerance);
    p.world.settle(*p.board);
    // After settling, a new render has happened at the landscape canvas size.
    EXPECT_GT(p.board->renderCount(), rendersBefore);
    EXPECT_EQ(p.board->dynamicElement()->lastRendering().size(), QSize(1920, 1080));
}

}  // namespace
