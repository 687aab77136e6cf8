#include "app/BatteryView.h"
#include "app/HLButton.h"
#include "app/SBRgba.h"

#include <gtest/gtest.h>

namespace {

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 && std::abs(a.blue() - b.blue()) <= 1;
}

TEST(HLButtonTest, ShadesFollowPressSelectionAndEnabling) {
    HLButton button("Go");
    const QColor plain(40, 120, 200);
    button.setNewBackgroundColor(plain);
    const QColor darker = SBRgba::fromQColor(plain).darkerColor().toQColor();
    const QColor lighter = SBRgba::fromQColor(plain).lighterColor().toQColor();
    button.setDown(true);
    emit button.pressed();
    EXPECT_TRUE(near(button.backgroundColor(), darker));
    emit button.released();
    EXPECT_TRUE(near(button.backgroundColor(), plain));
    button.setSelected(true);
    EXPECT_TRUE(near(button.backgroundColor(), darker));
    button.setSelected(false);
    button.setEnabled(false);
    EXPECT_TRUE(near(button.backgroundColor(), lighter));
    button.setEnabled(true);
    EXPECT_TRUE(near(button.backgroundColor(), plain));
}

TEST(HLButtonTest, TheTopLineGoesWhenThePlainColourIsTakenFromThePalette) {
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
    const struct {
        int64_t set, kept;
        BatteryView::Fuel fuel;
    } cases[] = {
        {5, 5, BatteryView::Fuel::Red},       {20, 20, BatteryView::Fuel::Orange},
        {25, 25, BatteryView::Fuel::Green},   {150, 100, BatteryView::Fuel::Green},
        {-3, 0, BatteryView::Fuel::Red},
    };
    for (const auto& c : cases) {
        gauge.setCurrentValue(c.set);
        EXPECT_EQ(gauge.currentValue(), c.kept) << c.set;
        EXPECT_EQ(gauge.fuel(), c.fuel) << c.set;
    }
    gauge.setCurrentValue(100);
    EXPECT_EQ(gauge.fuelWidth(), 35);
    gauge.setCurrentValue(0);
    EXPECT_EQ(gauge.fuelWidth(), 2);
    gauge.setEnabled(false);
    EXPECT_EQ(gauge.fuel(), BatteryView::Fuel::Empty);
}

}  // namespace
