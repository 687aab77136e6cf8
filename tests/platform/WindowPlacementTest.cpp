#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {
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
        EXPECT_TRUE(c.available.contains(placed));
    }
}
