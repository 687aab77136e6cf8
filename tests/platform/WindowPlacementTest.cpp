/*
 * Checks WindowPlacement::bestPlace. It picks a rectangle of a given size at one of the tried
 * top-left points, inside the available screen area, avoiding one or more areas to keep clear. The
 * first test runs one-area cases, including moving or shrinking a window onto the screen and the
 * fallback when nothing is tried. The second passes several areas ranked by importance.
 */
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {
// `tried` lists the top-left points in order of preference. An empty `keepClear` means there is
// nothing to avoid. `placed` is the expected result.
struct PlaceCase {
    const char* name;
    QSize size;
    std::vector<QPoint> tried;
    QRect available;
    QRect keepClear;
    QRect placed;
};
}  // namespace

TEST(WindowPlacementTest, TakesTheFirstPlaceThatLeavesTheKeptAreaClearAlwaysInsideTheScreen) {
    const QRect small(0, 0, 1024, 600);
    const QRect right(1024, 0, 1920, 1080);  // a second screen beside the first
    // In the second case, a 720-high window asked at (0, 700) on the right screen moves right to
    // its edge at 1024 and up to 1080 − 720 = 360. In the "every place covers" case, the overlap
    // at (300, 0) is 300 × 100 = 30000 and at (0, 0) it is 50 × 100 = 5000, so the second point
    // wins.
    const PlaceCase cases[] = {
        {"fits where asked", {400, 300}, {{100, 100}}, small, {}, {100, 100, 400, 300}},
        {"below the screen: moved up onto it", {420, 720}, {{0, 700}}, right, {}, {1024, 360, 420, 720}},
        {"taller than the screen: shrunk to it", {420, 720}, {{10, 300}}, small, {}, {10, 0, 420, 600}},
        {"left of the screen: moved right onto it", {300, 200}, {{-250, 50}}, small, {}, {0, 50, 300, 200}},
        {"the first place covers the board: the second",
         {300, 200},
         {{400, 380}, {400, 10}},
         small,
         {380, 400, 300, 80},
         {400, 10, 300, 200}},
        {"every place covers the board: the one covering least",
         {400, 600},
         {{300, 0}, {0, 0}},
         small,
         {350, 200, 300, 100},
         {0, 0, 400, 600}},
        {"nothing tried: the screen's corner", {300, 200}, {}, right, {}, {1024, 0, 300, 200}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = WindowPlacement::bestPlace(c.size, c.tried, c.available, c.keepClear);
        EXPECT_EQ(placed, c.placed);
        // Even a moved or shrunk window stays inside the available area.
        EXPECT_TRUE(c.available.contains(placed));
    }
}

// Several areas to keep clear, the most important first: the board, then the
// camera's buttons, then the camera window; free screen wins where there is some.
TEST(WindowPlacementTest, KeepsTheMoreImportantAreaClearFirstThenTheNext) {
    const QRect screen(0, 0, 1920, 1080);
    const QRect window(0, 0, 1280, 720);
    const QRect controls(1180, 0, 100, 720);
    const QRect board(900, 40, 260, 80);
    const struct {
        const char* name;
        QSize size;
        std::vector<QPoint> tried;
        QRect placed;
    } cases[] = {
        {"below the board covers the buttons: free screen beside the window",
         {420, 600},
         {{820, 128}, {1288, 0}},
         {1288, 0, 420, 600}},
        {"too wide for the free screen: below the board, clear of the buttons",
         {700, 500},
         {{1288, 0}, {100, 128}},
         {100, 128, 700, 500}},
        {"nothing is clear of everything: clear of the board and the buttons wins",
         {700, 500},
         {{500, 0}, {1220, 0}, {300, 128}},
         {300, 128, 700, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The areas go in order of importance, board first, and that order decides which area may
        // be covered when none of the points clears all of them.
        EXPECT_EQ(WindowPlacement::bestPlace(c.size, c.tried, screen, std::vector<QRect>{board, controls, window}),
                  c.placed);
    }
}
