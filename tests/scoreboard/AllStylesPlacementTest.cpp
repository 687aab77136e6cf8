// Every drawable style at every location of a portrait and a landscape 1080p canvas:
// the board is drawn whole, inside the canvas, on the side its location names.
#include "scoreboard/BoardStyleTable.h"
#include "scoreboard/ClockLabelView.h"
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

constexpr std::array kLocations{ScoreboardLocation::TopLeft,      ScoreboardLocation::TopCenter,
                                ScoreboardLocation::TopRight,     ScoreboardLocation::BottomLeft,
                                ScoreboardLocation::BottomCenter, ScoreboardLocation::BottomRight};

bool isTop(ScoreboardLocation location) { return static_cast<int>(location) <= 2; }
int column(ScoreboardLocation location) { return static_cast<int>(location) % 3; }  // 0 left, 1 centre, 2 right

}  // namespace

TEST(AllStylesPlacement, EveryStyleIsDrawnWholeAtEachLocation) {
    int drawable = 0;
    for (const BoardStyleInfo& row : boardStyleTable()) {
        if (!ScoreboardFactory::hasBoard(row.style)) continue;
        ++drawable;
        // A board with a shot clock is placed whole with it shown too: on the Hockeyboard
        // that is the power-play bar above the board.
        std::vector<bool> shotClockShown{false};
        if (row.caps.testFlag(BoardCap::ShotClock)) shotClockShown.push_back(true);
        for (const bool withShotClock : shotClockShown) {
            for (const Canvas& canvas : kCanvases) {
                for (ScoreboardLocation location : kLocations) {
                    SCOPED_TRACE(std::string(row.name) + (withShotClock ? " with its shot clock " : " ") + canvas.name +
                                 " location " + std::to_string(static_cast<int>(location)));
                    BoardWorld world;
                    world.orientation = canvas.orientation;
                    world.storage.setHomeTeam("HOME TEAM WITH A LONG NAME");
                    world.storage.setAwayTeam("AWAY TEAM WITH A LONG NAME");
                    world.storage.setScoreboardLocation(location);
                    world.storage.setStyle(row.style);  // as the capture has it: the clocks follow the style
                    world.storage.setShowShotClock(withShotClock);
                    CaptureChain chain;
                    auto board = ScoreboardFactory::createBoard(row.style, chain.passThrough, world.services());
                    ASSERT_TRUE(board);
                    world.settle(*board);
                    if (withShotClock) board->setPowerPlayClock(0, 0, 105, 0);  // a home penalty: POWER PLAY
                    chain.passThrough->newFrame(greyFrame(canvas.size), 0);
                    world.settle(*board);
                    ASSERT_EQ(board->scoreboardCanvasSize(), canvas.size);
                    if (withShotClock) {
                        ASSERT_TRUE(board->shotClockView());
                        ASSERT_FALSE(board->shotClockView()->isHidden());
                    }

                    // The board's own area, and the shot clock wherever it is shown.
                    QRectF area = board->canvasScoreboardArea();
                    if (withShotClock) area |= board->shotClockView()->frame();
                    const QRectF whole(QPointF(0, 0), QSizeF(canvas.size));
                    EXPECT_TRUE(whole.contains(area)) << "board area outside the canvas";
                    const QImage rendering = board->dynamicElement()->lastRendering();
                    const QRect ink = inkBounds(rendering, 16);
                    ASSERT_FALSE(ink.isEmpty()) << "nothing drawn";
                    // Nothing drawn far outside the board's own area (shadows may spill a little).
                    EXPECT_TRUE(area.adjusted(-40, -40, 40, 40).contains(QRectF(ink)))
                        << "ink strays from the board: area " << area.x() << "," << area.y() << " " << area.width()
                        << "x" << area.height() << " ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                        << ink.height();

                    if (withShotClock) {
                        EXPECT_LE(ink.top(), board->shotClockView()->frame().top() + 2)
                            << "the shot clock is not drawn";
                    }
                    // Whole: nothing touches an edge of the canvas.
                    EXPECT_GT(ink.left(), 0) << "cut at the left";
                    EXPECT_LT(ink.right(), canvas.size.width() - 1) << "cut at the right";
                    EXPECT_GT(ink.top(), 0) << "cut at the top";
                    EXPECT_LT(ink.bottom(), canvas.size.height() - 1) << "cut at the bottom";
                    // The side: the gap to the named edge is the smaller one, unless the board
                    // is as wide as the canvas between its margins.
                    const int leftGap = ink.left(), rightGap = canvas.size.width() - 1 - ink.right();
                    const int topGap = ink.top(), bottomGap = canvas.size.height() - 1 - ink.bottom();
                    if (isTop(location))
                        EXPECT_LT(topGap, bottomGap) << "not at the top";
                    else
                        EXPECT_LT(bottomGap, topGap) << "not at the bottom";
                    const bool fullWidth = leftGap + rightGap < canvas.size.width() / 15;
                    switch (column(location)) {
                    case 0: EXPECT_TRUE(fullWidth || leftGap < rightGap) << "not on the left"; break;
                    case 1: EXPECT_NEAR(leftGap, rightGap, canvas.size.width() / 20.0) << "not centred"; break;
                    default: EXPECT_TRUE(fullWidth || rightGap < leftGap) << "not on the right"; break;
                    }
                }
            }
        }
    }
    EXPECT_GE(drawable, 1);
}
