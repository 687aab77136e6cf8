/*
 * Checks LogoCropController, which keeps a crop rectangle of the logo's shape on a picture,
 * against tables of cases. Each case builds a fresh controller from a picture size and a logo
 * size, runs a series of moves, wheel scales and corner drags, and compares the resulting
 * rectangle. Every case also checks that the rectangle keeps the logo's width-to-height ratio and
 * lies on the picture. A second table checks the whole-pixel cut taken straight after
 * construction.
 */
#include "editors/LogoCropController.h"

#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace {

using Corner = LogoCropController::Corner;

// Each of the four values is compared to within 1e-6, since the rectangle is computed in floating
// point and halves such as 37.5 occur.
void expectRectNear(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

// The rectangle after each user action, on a 400 x 300 picture unless a case says otherwise.
TEST(LogoCropControllerTest, TheRectangleKeepsTheLogosShapeAndStaysOnThePicture) {
    // act runs on the controller before the check; an empty act checks the starting rectangle.
    const struct Case {
        const char* name;
        QSize picture;
        QSize logo;
        std::function<void(LogoCropController&)> act;
        QRectF expected;
    } cases[] = {
        {"starts on the largest centred square", {400, 300}, {150, 150}, [](auto&) {}, {50, 0, 300, 300}},
        {"a wide logo on a tall picture starts full width", {300, 600}, {120, 72}, [](auto&) {}, {0, 210, 300, 180}},
        {"a move goes as far as asked", {400, 300}, {150, 150}, [](auto& c) { c.moveBy({-30, 0}); },
         {20, 0, 300, 300}},
        {"a move past the edge stops at the edge", {400, 300}, {150, 150}, [](auto& c) { c.moveBy({500, -40}); },
         {100, 0, 300, 300}},
        {"the wheel sizes about the centre", {400, 300}, {150, 150}, [](auto& c) { c.scaleBy(0.5); },
         {125, 75, 150, 150}},
        {"sizing up stops at the largest rectangle", {400, 300}, {150, 150},
         [](auto& c) {
             // After 0.5 the square is 150 at the same centre (200,150); growing tenfold would
             // make it 1500, so it stops at 300 and is centred back to 50,0.
             c.scaleBy(0.5);
             c.scaleBy(10);
         },
         {50, 0, 300, 300}},
        {"sizing down stops at the smallest side", {400, 300}, {150, 150}, [](auto& c) { c.scaleBy(0.001); },
         {192, 142, 16, 16}},
        {"sizing at an edge pushes the rectangle back onto the picture", {400, 300}, {150, 150},
         [](auto& c) {
             // Worked: 0.5 gives 150 x 150 at (125,75) and the move stops at x 0. Then 1.5 about
             // the centre (75,150) gives 225, which would start at x -37.5, so it is pushed to 0,
             // while y stays 150 - 112.5 = 37.5.
             c.scaleBy(0.5);
             c.moveBy({-1000, 0});
             c.scaleBy(1.5);
         },
         {0, 37.5, 225, 225}},
        {"a corner drag keeps the opposite corner", {400, 300}, {150, 150},
         [](auto& c) { c.dragCorner(Corner::BottomRight, {200, 100}); }, {50, 0, 150, 150}},
        {"a corner drag takes the larger reach", {400, 300}, {150, 150},
         [](auto& c) { c.dragCorner(Corner::BottomRight, {100, 250}); }, {50, 0, 250, 250}},
        {"a corner dragged off the picture stops at its edge", {400, 300}, {150, 150},
         [](auto& c) {
             // After 0.5 the kept bottom-right corner is (275,225). Dragging the top-left to
             // (-100,-100) would reach 375, but the edges allow only 225 up, so the side is 225
             // and the rectangle starts at 50,0.
             c.scaleBy(0.5);
             c.dragCorner(Corner::TopLeft, {-100, -100});
         },
         {50, 0, 225, 225}},
        {"a corner dragged across its opposite stops at the smallest side", {400, 300}, {150, 150},
         [](auto& c) { c.dragCorner(Corner::TopRight, {0, 299}); }, {50, 284, 16, 16}},
        {"a wide logo's corner keeps its shape", {400, 300}, {120, 72},
         [](auto& c) { c.dragCorner(Corner::BottomLeft, {300, 60}); }, {300, 30, 100, 60}},
        {"a move that is no number is ignored", {400, 300}, {150, 150},
         [](auto& c) { c.moveBy({std::nan(""), 5}); }, {50, 0, 300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new controller for each case, so one case's actions never carry into the next.
        LogoCropController crop(c.picture, c.logo);
        c.act(crop);
        expectRectNear(crop.rect(), c.expected);
        const QRectF r = crop.rect();
        // Checked in every case, whatever the expected rectangle, to within 1e-9.
        EXPECT_NEAR(r.width() / r.height(), double(c.logo.width()) / c.logo.height(), 1e-9) << "the logo's shape";
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(c.picture)).contains(r)) << "on the picture";
    }
}

// The logo is cut along whole pixels: the rectangle rounded, never off the picture.
TEST(LogoCropControllerTest, TheCutIsTheRectangleInWholePixels) {
    const struct Case {
        const char* name;
        QSize picture;
        QSize logo;
        QRect expected;
    } cases[] = {
        {"a 7:5 logo on a square picture", {1000, 1000}, {105, 72}, {0, 157, 1000, 686}},
        {"a square logo on a landscape camera picture", {1920, 1080}, {150, 150}, {420, 0, 1080, 1080}},
        {"a picture smaller than the smallest side", {10, 8}, {150, 150}, {1, 0, 8, 8}},
    };
    // Worked: 1000 * 72 / 105 is about 685.71 tall, with (1000 - 685.71) / 2, about 157.14, above
    // it, which round to 686 and 157. The 10 x 8 picture is smaller than the 16-pixel smallest
    // side, so the square shrinks to 8 and starts at x 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogoCropController(c.picture, c.logo).cropRect(), c.expected);
    }
}

}  // namespace
