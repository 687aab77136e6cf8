// Every drawable style at every location of a portrait and a landscape 1080p canvas:
// the board is drawn whole, inside the canvas, on the side its location names.
#include "scoreboard/BoardStyleTable.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/ScoreboardFactory.h"

#include "BoardViewTestSupport.h"
#include "ScoreboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Canvas {
    const char* name;
    int64_t orientation;
    QSize size;
};

constexpr std::array kCanvases{Canvas{"portrait", 1, QSize(1080, 1920)}, Canvas{"landscape", 3, QSize(1920, 1080)}};

constexpr std::array kLocations{ScoreboardLocation::TopLeft,    ScoreboardLocation::TopCenter,
                                ScoreboardLocation::TopRight,   ScoreboardLocation::BottomLeft,
                                ScoreboardLocation::BottomCenter, ScoreboardLocation::BottomRight};

bool isTop(ScoreboardLocation location) { return static_cast<int>(location) <= 2; }
int column(ScoreboardLocation location) { return static_cast<int>(location) % 3; }  // 0 left, 1 centre, 2 right

}  // namespace

TEST(AllStylesPlacement, EveryStyleIsDrawnWholeAtEachLocation) {
    int drawable = 0;
    for (const BoardStyleInfo& row : boardStyleTable()) {
        if (!ScoreboardFactory::hasBoard(row.style)) continue;
        ++drawable;
        for (const Canvas& canvas : kCanvases) {
            for (ScoreboardLocation location : kLocations) {
                SCOPED_TRACE(std::string(row.name) + " " + canvas.name + " location " +
                             std::to_string(static_cast<int>(location)));
                BoardWorld world;
                world.orientation = canvas.orientation;
                world.storage.setHomeTeam("HOME TEAM WITH A LONG NAME");
                world.storage.setAwayTeam("AWAY TEAM WITH A LONG NAME");
                world.storage.setScoreboardLocation(location);
                CaptureChain chain;
                auto board = ScoreboardFactory::createBoard(row.style, chain.passThrough, world.services());
                ASSERT_TRUE(board);
                world.settle(*board);
                chain.passThrough->newFrame(greyFrame(canvas.size), 0);
                world.settle(*board);
                ASSERT_EQ(board->scoreboardCanvasSize(), canvas.size);

                const QRectF area = board->canvasScoreboardArea();
                const QRectF whole(QPointF(0, 0), QSizeF(canvas.size));
                EXPECT_TRUE(whole.contains(area)) << "board area outside the canvas";
                const QImage rendering = board->dynamicElement()->lastRendering();
                const QRect ink = inkBounds(rendering, 16);
                ASSERT_FALSE(ink.isEmpty()) << "nothing drawn";
                // Nothing drawn far outside the board's own area (shadows may spill a little).
                EXPECT_TRUE(area.adjusted(-40, -40, 40, 40).contains(QRectF(ink)))
                    << "ink strays from the board: area " << area.x() << "," << area.y() << " " << area.width() << "x"
                    << area.height() << " ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();

                // Whole: nothing touches an edge of the canvas.
                EXPECT_GT(ink.left(), 0) << "cut at the left";
                EXPECT_LT(ink.right(), canvas.size.width() - 1) << "cut at the right";
                EXPECT_GT(ink.top(), 0) << "cut at the top";
                EXPECT_LT(ink.bottom(), canvas.size.height() - 1) << "cut at the bottom";
                // The side: the gap to the named edge is the smaller one, unless the board
                // is as wide as the canvas between its margins.
                const int leftGap = ink.left(), rightGap = canvas.size.width() - 1 - ink.right();
                const int topGap = ink.top(), bottomGap = canvas.size.height() - 1 - ink.bottom();
                if (isTop(location)) EXPECT_LT(topGap, bottomGap) << "not at the top";
                else EXPECT_LT(bottomGap, topGap) << "not at the bottom";
                const bool fullWidth = leftGap + rightGap < canvas.size.width() / 15;
                switch (column(location)) {
                case 0: EXPECT_TRUE(fullWidth || leftGap < rightGap) << "not on the left"; break;
                case 1: EXPECT_NEAR(leftGap, rightGap, canvas.size.width() / 20.0) << "not centred"; break;
                default: EXPECT_TRUE(fullWidth || rightGap < leftGap) << "not on the right"; break;
                }
            }
        }
    }
    EXPECT_GE(drawable, 1);
}
