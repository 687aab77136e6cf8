/*
 * Checks a group of small widgets and text helpers through what they expose: background colours
 * read back after state changes, pixels sampled from grabbed images, and child geometry after a
 * parent is resized. Each test builds its own widgets on the stack. No state carries from one test
 * to the next, apart from the running application and, for the screenshot, whatever is on the
 * primary screen. Cases sit in local tables and are looped over, with a name streamed into each
 * failure message.
 */
#include "app/BatteryView.h"
#include "app/CameraFocusSquare.h"
#include "app/HLButton.h"
#include "app/MyButton.h"
#include "app/SBRgba.h"
#include "app/StringUtilities.h"
#include "app/ViewConstraints.h"
#include "app/WindowImages.h"

#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Compares red, green and blue within one step each and ignores alpha, so (40,120,200) and
// (41,119,200) still count as equal after a shade passes through a colour conversion.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 && std::abs(a.blue() - b.blue()) <= 1;
}

TEST(HLButtonTest, ShadesFollowPressSelectionAndEnabling) {
    HLButton button("Go");
    const QColor plain(40, 120, 200);
    button.setNewBackgroundColor(plain);
    // The expected shades come from SBRgba applied to the plain colour, so the test follows
    // whatever darker and lighter mean there rather than fixing numbers.
    const QColor darker = SBRgba::fromQColor(plain).darkerColor().toQColor();
    const QColor lighter = SBRgba::fromQColor(plain).lighterColor().toQColor();
    // The press is driven by setting the down state and emitting the signal directly; no mouse
    // event is needed.
    button.setDown(true);
    emit button.pressed();
    EXPECT_TRUE(near(button.backgroundColor(), darker));
    emit button.released();
    EXPECT_TRUE(near(button.backgroundColor(), plain));
    // Selection darkens like a press, with no signal emitted.
    button.setSelected(true);
    EXPECT_TRUE(near(button.backgroundColor(), darker));
    // Selection is cleared before disabling, so the lighter shade below comes from the disabled
    // state alone and the last check sees every state turned back off.
    button.setSelected(false);
    button.setEnabled(false);
    EXPECT_TRUE(near(button.backgroundColor(), lighter));
    button.setEnabled(true);
    EXPECT_TRUE(near(button.backgroundColor(), plain));
}

TEST(HLButtonTest, TheTopLineGoesWhenThePlainColourIsTakenFromThePalette) {
    // This button is never given a colour, so its first state change takes the plain colour from
    // the palette, which drops the top line; the second button is given red first and keeps it.
    HLButton laidOut("A");
    laidOut.setHasTopLine(true);
    laidOut.setEnabled(false);  // first state change captures the colour
    EXPECT_FALSE(laidOut.hasTopLine());

    HLButton given("B");
    given.setNewBackgroundColor(Qt::red);
    given.setHasTopLine(true);
    given.setEnabled(false);
    EXPECT_TRUE(given.hasTopLine());
}

TEST(BatteryViewTest, ValueChoosesFuelColourAndWidth) {
    BatteryView gauge;
    gauge.resize(44, 20);  // max fuel width: frame (44 - 3 - 1.5 → 39) - 4 = 35
    // set is the value given and kept is what currentValue reads back; 150 and -3 show values
    // clamped into the default 0 to 100 range.
    const struct {
        int64_t set, kept;
        BatteryView::Fuel fuel;
    } cases[] = {
        {5, 5, BatteryView::Fuel::Red},       {20, 20, BatteryView::Fuel::Orange},
        {25, 25, BatteryView::Fuel::Green},   {150, 100, BatteryView::Fuel::Green},
        {-3, 0, BatteryView::Fuel::Red},
    };
    // From the table, 5 is red, 20 orange and 25 green, so the red-to-orange step lies above 5 and
    // at most 20, and the orange-to-green step above 20 and at most 25.
    for (const auto& c : cases) {
        gauge.setCurrentValue(c.set);
        EXPECT_EQ(gauge.currentValue(), c.kept) << c.set;
        EXPECT_EQ(gauge.fuel(), c.fuel) << c.set;
    }
    gauge.setCurrentValue(100);
    EXPECT_EQ(gauge.fuelWidth(), 35);
    gauge.setCurrentValue(0);
    // A value at the bottom of a real range still leaves 2 of the 35 pixels, unlike a gauge with
    // no range, which draws none.
    EXPECT_EQ(gauge.fuelWidth(), 2);
    // Disabling overrides the value: the colour becomes Empty whatever the level.
    gauge.setEnabled(false);
    EXPECT_EQ(gauge.fuel(), BatteryView::Fuel::Empty);
}

// A range with no room (maximum at or below minimum) has no level to show.
TEST(BatteryViewTest, AGaugeWithoutRangeDrawsEmpty) {
    const struct {
        const char* name;
        int64_t minimum, maximum, value;
    } cases[] = {
        {"maximum equals minimum", 50, 50, 70},
        {"maximum below minimum", 80, 20, 90},
        {"zero range at zero", 0, 0, 0},
    };
    // Each case gets a fresh gauge, so limits left over from a previous case cannot affect it.
    for (const auto& c : cases) {
        BatteryView gauge;
        gauge.resize(44, 20);
        gauge.setAnimate(false);
        // Minimum is set before maximum, so in the second case the maximum ends 60 below the
        // minimum.
        gauge.setMinimum(c.minimum);
        gauge.setMaximum(c.maximum);
        // In the first two cases the value lies above both limits, yet the gauge must still show
        // nothing.
        gauge.setCurrentValue(c.value);
        EXPECT_EQ(gauge.fuel(), BatteryView::Fuel::Empty) << c.name;
        EXPECT_EQ(gauge.fuelWidth(), 0) << c.name;
        // No fuel colour anywhere in the drawing.
        const QImage image = gauge.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // A pixel counts when it is visible and its red and green differ by more than 60;
                // greys, white and black have near-equal channels and pass, while a fill such as
                // pure red or pure green would be counted.
                if (p.alpha() > 0 && std::abs(p.red() - p.green()) > 60) ++coloured;
            }
        EXPECT_EQ(coloured, 0) << c.name;
    }
}

}  // namespace

namespace {

// All four thresholds must hold, so a faint antialiased edge pixel does not count as yellow.
bool isYellow(const QColor& c) { return c.red() > 200 && c.green() > 200 && c.blue() < 80 && c.alpha() > 200; }

TEST(CameraFocusSquareTest, OutlineAndFourTicksInYellow) {
    QWidget parent;
    parent.resize(200, 200);
    CameraFocusSquare square(QRect(50, 50, 60, 40), &parent);
    const QImage image = square.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The parent is never shown, so the square stays at its resting frame and the grab is 60 by
    // 40; once shown it starts larger, as the next test checks.
    ASSERT_EQ(image.size(), QSize(60, 40));
    // Reading the table: the outline runs along the edges, and each side has a tick from its
    // midpoint reaching 5 pixels inward. For example, the right tick ends at x 54 on a 60-wide
    // square (59 minus 5) and the bottom one at y 34 (39 minus 5), while y 7, below the top tick,
    // is clear.
    const struct {
        const char* name;
        QPoint at;
        bool yellow;
    } points[] = {
        {"top edge", {10, 0}, true},          {"left edge", {0, 10}, true},
        {"top tick end", {30, 5}, true},      {"below the top tick", {30, 7}, false},
        {"right tick end", {54, 20}, true},   {"bottom tick end", {30, 34}, true},
        {"left tick end", {5, 20}, true},     {"centre", {30, 20}, false},
        {"inside, off the ticks", {15, 10}, false},
    };
    for (const auto& p : points) EXPECT_EQ(isYellow(image.pixelColor(p.at)), p.yellow) << p.name;
}

TEST(CameraFocusSquareTest, ShrinksIntoPlaceAboutItsCentre) {
    const QRect frame(50, 50, 60, 40);
    // Scaling by 1.5 about the centre turns 60 by 40 into 90 by 60 with the centre unchanged, so
    // the rectangle grows 15 pixels left and right and 10 up and down.
    EXPECT_EQ(CameraFocusSquare::scaledAboutCentre(frame, 1.5).size(), QSize(90, 60));
    EXPECT_EQ(CameraFocusSquare::scaledAboutCentre(frame, 1.5).center(), frame.center());
    QWidget parent;
    parent.resize(200, 200);
    CameraFocusSquare square(frame, &parent);
    // Showing the parent starts the shrink; the geometry is read straight afterwards, with no
    // event processing in between.
    parent.show();
    EXPECT_EQ(square.geometry().size(), QSize(90, 60));  // the shrink starts from the larger square
    // restingGeometry is where the shrink ends: the frame passed in.
    EXPECT_EQ(square.restingGeometry(), frame);
}

TEST(ViewConstraintsTest, PinnedEdgesFollowTheParent) {
    const struct {
        const char* name;
        std::function<void(QWidget*)> pin;
        QRect before, after;  // parent 200×100, then 300×150
    } cases[] = {
        {"four edges, inset by negative trailing and bottom",
         [](QWidget* v) { ViewConstraints::addConstaintsToSuperview(v, 10, -10, 5, -5); },
         {10, 5, 180, 90}, {10, 5, 280, 140}},
        {"leading and top keep the size",
         [](QWidget* v) { ViewConstraints::addConstaintsToSuperview(v, 7, 3); }, {7, 3, 30, 20}, {7, 3, 30, 20}},
        {"height and width",
         [](QWidget* v) { ViewConstraints::addConstaintsWithHeight(v, 12, 34); }, {1, 2, 34, 12}, {1, 2, 34, 12}},
    };
    // Worked case one: the arguments are leading 10, trailing -10, top 5 and bottom -5. In a 200
    // by 100 parent the view sits at (10,5) with width 200-10-10 = 180 and height 100-5-5 = 90; at
    // 300 by 150 it becomes 280 by 140. The other forms only move the view to leading and top, or
    // only set height 12 and width 34 (height first), and keep that through the resize.
    for (const auto& c : cases) {
        QWidget parent;
        parent.resize(200, 100);
        // The view is a child of the stack parent, which deletes it at the end of each iteration.
        auto* view = new QWidget(&parent);
        view->setGeometry(1, 2, 30, 20);
        parent.show();  // a hidden parent is told of its new size only when shown
        c.pin(view);
        EXPECT_EQ(view->geometry(), c.before) << c.name;
        parent.resize(300, 150);
        EXPECT_EQ(view->geometry(), c.after) << c.name;
    }
}

TEST(ViewConstraintsTest, AViewWithoutParentIsLeftAlone) {
    QWidget view;
    view.setGeometry(1, 2, 30, 20);
    // Both forms are called on a widget with no parent and must neither move nor resize it.
    ViewConstraints::addConstaintsToSuperview(&view, 10, -10, 5, -5);
    ViewConstraints::addConstaintsToSuperview(&view, 10, 5);
    EXPECT_EQ(view.geometry(), QRect(1, 2, 30, 20));
}

TEST(MyButtonTest, ImageLeftOrRightOfTheTitle) {
    const QSize button(200, 40), image(24, 24);
    // Worked: the 24-pixel image is centred vertically at (40-24)/2 = 8. On the left it sits at x
    // 0, and the title starts 10 pixels after it, at 34, with width 200-34 = 166. On the right the
    // image starts at 156, its right edge 20 short of the button's, and the title takes the 156
    // pixels before it at full height.
    const MyButton::Layout left = MyButton::layout(button, image, false);
    EXPECT_EQ(left.image, QRect(0, 8, 24, 24));
    EXPECT_EQ(left.title, QRect(34, 2, 166, 38));
    const MyButton::Layout right = MyButton::layout(button, image, true);
    EXPECT_EQ(right.image, QRect(156, 8, 24, 24));
    EXPECT_EQ(right.title, QRect(0, 0, 156, 40));

    // The factory takes geometry and text from its arguments, puts the image on the left and uses
    // a 14-point font.
    const auto made = MyButton::button(QRect(5, 6, 200, 40), "Go", QImage(24, 24, QImage::Format_RGB32));
    EXPECT_EQ(made->geometry(), QRect(5, 6, 200, 40));
    EXPECT_EQ(made->text(), "Go");
    EXPECT_FALSE(made->imageAtRight());
    EXPECT_EQ(made->font().pointSizeF(), 14.0);
}

TEST(StringUtilitiesTest, HexadecimalBothWays) {
    const struct {
        const char* name;
        QString in, hex;
    } toHex[] = {{"ascii", "A", "41"}, {"euro sign keeps its full code", QString(QChar(0x20ac)), "20ac"},
                 {"small code keeps two digits", QString(QChar(0x07)), "07"}, {"empty", "", ""}};
    // Each UTF-16 unit becomes lower-case hex of at least two digits: 'A' gives 41, the euro sign
    // 20ac, and code 7 gives 07.
    for (const auto& c : toHex) EXPECT_EQ(StringUtilities::toHexString(c.in), c.hex) << c.name;
    const struct {
        const char* name;
        QString hex, text;
    } fromHex[] = {{"odd last digit ignored", "414", "A"}, {"two bytes", "4142", "AB"}, {"upper case", "4A", "J"},
                   {"one character", "4", ""}, {"digit then junk reads the digit", "4z", QString(QChar(4))},
                   {"junk first reads 0", "z4", QString(QChar(0))}};
    // Decoding reads each pair of digits as one character, and a trailing single digit is dropped,
    // so "414" gives "A" and "4" gives nothing. Within a pair, a digit followed by junk reads as
    // that digit, and junk first reads as 0.
    for (const auto& c : fromHex) EXPECT_EQ(StringUtilities::hexToString(c.hex), c.text) << c.name;
}

TEST(WindowImagesTest, ScreenshotHoldsTheApplicationsWindowsAtTheirPlace) {
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    window.setPalette(palette);
    window.setGeometry(40, 30, 100, 60);
    window.show();
    // Taken while the green window is shown at (40,30), 100 by 60.
    const QImage shot = WindowImages::screenshot();
    ASSERT_FALSE(shot.isNull());
    const double ratio = shot.devicePixelRatio();
    // Window coordinates are made relative to the primary screen and scaled by the image's pixel
    // ratio. On a screen at the origin, the centre (89,59) lands at (89,59) for ratio 1, or at
    // (178,118) for ratio 2.
    const QPoint inside = ((window.geometry().center() - QGuiApplication::primaryScreen()->geometry().topLeft()) * ratio);
    EXPECT_EQ(shot.pixelColor(inside), QColor(0, 200, 0));
    // Away from any window the screenshot is expected to be black, as at (1,1).
    EXPECT_EQ(shot.pixelColor(QPoint(1, 1)), QColor(Qt::black));

    // A scale of 2.0 doubles the 100 by 60 window to 200 by 120, whose centre is (100,60).
    const QImage view = WindowImages::toImage(&window, 2.0);
    EXPECT_EQ(view.size(), QSize(200, 120));
    EXPECT_EQ(view.pixelColor(100, 60), QColor(0, 200, 0));
}

}  // namespace
