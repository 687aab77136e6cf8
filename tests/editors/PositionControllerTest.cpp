/*
 * Checks PositionController, which opens on the stored board location and margins and changes them
 * when the test selects a location, types or steps a margin, or drags the board over a canvas. It
 * writes them back to storage on back(), done() or save(). The fixture's open() builds each
 * controller over BoardWorld's storage with a canvas, a scale and a board size. It also passes a
 * done callback that appends to doneCalls, so the tests can tell done() from back(). The tests
 * expect storage to stay untouched until one of those calls.
 */
#include "editors/PositionController.h"

#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

struct PositionWorld : ::testing::Test, BoardWorld {
    std::vector<QString> doneCalls;
    // The defaults are a 1080 x 1920 canvas, scale 1 and a 300 x 100 board. The drag test passes
    // scale 2, so its margins come out as canvas distances halved.
    std::unique_ptr<PositionController> open(QSizeF canvas = {1080, 1920}, double scale = 1.0,
                                             QSizeF board = {300, 100}) {
        return std::make_unique<PositionController>(storage, canvas, scale, board,
                                                    [this] { doneCalls.push_back("done"); });
    }
};

TEST_F(PositionWorld, OpensWithTheStoredPlacementAsWholeNumbers) {
    // The margins text lists top, left, bottom, right. The expectations below show fractions are
    // cut off rather than rounded: 12.7 shows as "12", not "13".
    storage.setMargins("{12.7, 5, 30.2, 8}");
    storage.setScoreboardLocation(ScoreboardLocation::BottomCenter);
    const auto position = open();
    EXPECT_EQ(position->location(), ScoreboardLocation::BottomCenter);
    EXPECT_EQ(position->marginText(MarginSide::Top), "12");
    EXPECT_EQ(position->marginText(MarginSide::Left), "5");
    EXPECT_EQ(position->marginText(MarginSide::Bottom), "30");
    EXPECT_EQ(position->marginText(MarginSide::Right), "8");
}

// Rows follow the ScoreboardLocation cast order 0 to 5, and columns follow the MarginSide cast
// order. Each location shows exactly two sides: its top or bottom plus the side it hugs, with the
// left side for the centred ones.
TEST_F(PositionWorld, EachLocationShowsTheMarginsThatApply) {
    // top, left, right, bottom
    const std::array<std::array<bool, 4>, 6> shown = {{
        {true, true, false, false},  // top left
        {true, true, false, false},  // top centre
        {true, false, true, false},  // top right
        {false, true, false, true},  // bottom left
        {false, true, false, true},  // bottom centre
        {false, false, true, true},  // bottom right
    }};
    const auto position = open();
    for (int l = 0; l < 6; ++l) {
        SCOPED_TRACE(l);
        position->selectLocation(static_cast<ScoreboardLocation>(l));
        for (int s = 0; s < 4; ++s) EXPECT_EQ(position->marginShown(static_cast<MarginSide>(s)), shown[l][s]) << s;
    }
    // The loop ends with BottomRight selected, so an out-of-range value must leave that selection
    // in place.
    position->selectLocation(static_cast<ScoreboardLocation>(9));
    EXPECT_EQ(position->location(), ScoreboardLocation::BottomRight) << "an unknown location is refused";
}

// Margins are numbers from 0 to the canvas side; anything else is refused and the
// margin keeps its value.
TEST_F(PositionWorld, TypedMarginsAreCheckedAgainstTheCanvas) {
    struct Case {
        const char* name;
        MarginSide side;
        const char* text;
        bool accepted;
        double after;
    };
    // Each case reopens on margins of 10, so a refused text leaves 10. The upper bound depends on
    // the side: Top and Bottom go up to the height 1920, Left and Right up to the width 1080. That
    // is why "1500" passes on Top while "1081" fails on Right.
    const Case cases[] = {
        {"whole", MarginSide::Top, "25", true, 25},
        {"decimal", MarginSide::Left, "7.5", true, 7.5},
        {"empty is 0", MarginSide::Top, "", true, 0},
        {"zero", MarginSide::Right, "0", true, 0},
        {"canvas height", MarginSide::Bottom, "1920", true, 1920},
        {"canvas width", MarginSide::Left, "1080", true, 1080},
        {"over the width", MarginSide::Right, "1081", false, 10},
        {"under the height but over the width", MarginSide::Top, "1500", true, 1500},
        {"negative", MarginSide::Top, "-1", false, 10},
        {"not a number", MarginSide::Top, "ten", false, 10},
        {"NaN", MarginSide::Bottom, "nan", false, 10},
        {"infinity", MarginSide::Left, "inf", false, 10},
        {"huge", MarginSide::Left, "1e300", false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage.setMargins("{10, 10, 10, 10}");
        const auto position = open();
        const Result<> taken = position->typeMargin(c.side, c.text);
        EXPECT_EQ(taken.ok(), c.accepted);
        // Every refusal starts with the same text, whatever made the input bad.
        if (!taken) {
            EXPECT_TRUE(taken.errorText().startsWith("Type a margin from 0 to")) << taken.errorText().toStdString();
        }
        EXPECT_EQ(position->margin(c.side), c.after);
    }
    const auto position = open();
    // Stepping refuses non-finite values and values outside 0 to the canvas side, as typing does.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -0.5, 5000.0})
        EXPECT_FALSE(position->stepMargin(MarginSide::Top, bad)) << bad;
}

// Only the typed sides change: the stored left and bottom values (20 here) are written back as
// they were. back() stores without calling the done callback; done() stores and calls it once.
TEST_F(PositionWorld, BackAndDoneStoreLocationAndMarginsDoneAlsoCompletes) {
    storage.setScoreboardLocation(ScoreboardLocation::BottomCenter);
    auto position = open();
    position->selectLocation(ScoreboardLocation::TopRight);
    ASSERT_TRUE(position->typeMargin(MarginSide::Top, "7.5"));
    ASSERT_TRUE(position->typeMargin(MarginSide::Right, "12"));
    EXPECT_EQ(storage.scoreboardLocation(), ScoreboardLocation::BottomCenter) << "nothing before leaving";
    position->back();
    EXPECT_EQ(storage.scoreboardLocation(), ScoreboardLocation::TopRight);
    EXPECT_EQ(storage.margins(), "{7.5, 20, 20, 12}") << "the other sides are kept";
    EXPECT_TRUE(doneCalls.empty());

    // Reassigning destroys the first controller; the new one opens over the storage that back()
    // just updated.
    position = open();
    position->selectLocation(ScoreboardLocation::BottomLeft);
    position->done();
    EXPECT_EQ(storage.scoreboardLocation(), ScoreboardLocation::BottomLeft);
    EXPECT_EQ(doneCalls.size(), 1u);
}

TEST_F(PositionWorld, DraggingPicksTheNearestLocationAndMeasuresItsMargins) {
    storage.setMargins("{0, 0, 0, 0}");
    struct Case {
        const char* name;
        QPointF topLeft;
        ScoreboardLocation location;
        MarginSide side1;
        double margin1;
        MarginSide side2;
        double margin2;
    };
    // Canvas 1080 x 1920, board 300 x 100 at scale 2: margins are canvas units / 2.
    const Case cases[] = {
        {"near the top left", {40, 60}, ScoreboardLocation::TopLeft, MarginSide::Top, 30, MarginSide::Left, 20},
        {"top middle", {390, 100}, ScoreboardLocation::TopCenter, MarginSide::Top, 50, MarginSide::Top, 50},
        {"top right", {700, 20}, ScoreboardLocation::TopRight, MarginSide::Top, 10, MarginSide::Right, 40},
        {"bottom right", {760, 1800}, ScoreboardLocation::BottomRight, MarginSide::Bottom, 10, MarginSide::Right, 10},
        {"bottom left off the canvas",
         {-500, 5000},
         ScoreboardLocation::BottomLeft,
         MarginSide::Bottom,
         0,
         MarginSide::Left,
         0},
    };
    // At scale 2 each margin is the canvas distance divided by 2. Top right at (700, 20) gives top
    // 20 / 2 = 10 and right (1080 - 700 - 300) / 2 = 40. Bottom right at (760, 1800) gives bottom
    // (1920 - 1800 - 100) / 2 = 10. The location is the one nearest to where the board lands.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto position = open({1080, 1920}, 2.0, {300, 100});
        position->dragBoardTo(c.topLeft);
        EXPECT_EQ(position->location(), c.location);
        EXPECT_EQ(position->margin(c.side1), c.margin1);
        EXPECT_EQ(position->margin(c.side2), c.margin2);
        // The off-canvas drag ends with margins of 0, so that board is pulled back inside and no
        // longer sits under the pointer. Only the cases with a non-negative x check the rectangle.
        if (c.topLeft.x() >= 0) {
            EXPECT_EQ(position->boardRect().topLeft(), c.topLeft) << "the board stays under the pointer";
        }
    }
}

// The preview is the board's own placement: after storing, a board built on the store
// lands exactly where the editor showed it.
TEST_F(PositionWorld, ThePreviewIsWhereTheBoardIsRecorded) {
    // A real Flipboard at 80 % supplies the canvas size, scale and board size, so the preview is
    // compared with the board's own geometry.
    ASSERT_TRUE(ScoreboardFactory::hasBoard(SBStyle::Flipboard));
    storage.setStyle(SBStyle::Flipboard);
    storage.setScalePercentage(80);
    CaptureChain first;
    const auto reference = ScoreboardFactory::createBoard(SBStyle::Flipboard, first.passThrough, services());
    const QSizeF canvas(reference->scoreboardCanvasSize());
    const double scale = reference->scaleFactor();
    const QSizeF boardSize = reference->canvasScoreboardArea().size();

    for (const QPointF drag :
         {QPointF(30, 40), QPointF(canvas.width() / 2 - boardSize.width() / 2, 90),
          QPointF(canvas.width() - boardSize.width() - 25, canvas.height() - boardSize.height() - 15),
          QPointF(44, canvas.height() - boardSize.height() - 70)}) {
        SCOPED_TRACE(drag.x());
        // Built with four arguments and no callback; save() writes the placement without any
        // leaving step.
        PositionController position(storage, canvas, scale, boardSize);
        position.dragBoardTo(drag);
        position.save();
        CaptureChain chain;
        // A board built afresh on the stored placement must record its area within 1 canvas unit
        // of the controller's rectangle, in x, y and width.
        const auto board = ScoreboardFactory::createBoard(SBStyle::Flipboard, chain.passThrough, services());
        const QRectF recorded = board->canvasScoreboardArea();
        const QRectF shown = position.boardRect();
        EXPECT_NEAR(recorded.x(), shown.x(), 1.0);
        EXPECT_NEAR(recorded.y(), shown.y(), 1.0);
        EXPECT_NEAR(recorded.width(), shown.width(), 1.0);
    }
}

}  // namespace
