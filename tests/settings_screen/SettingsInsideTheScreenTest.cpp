// The settings open inside the screen's work area, the window manager's frame
// (its title bar) included, at the size they open at the first time. Checked
// as the X server has them (CTest: at 1280x720 and 1024x600, without a window
// manager and under openbox).
#include "SettingsScreenFixture.h"

#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"
#include "support/WindowFrameOnScreen.h"

#include <QGuiApplication>

namespace {
struct SettingsWindowOnTheScreen : SettingsScreenFixture {
    void SetUp() override { launchWithSettings(services()); }
};
}  // namespace

TEST_F(SettingsWindowOnTheScreen, OpensWithItsFrameInsideTheWorkArea) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "CTest runs this under Xvfb";
    controller->showSettings();
    SettingsDialog* dialog = host->dialog();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_TRUE(WindowFrameOnScreen::isInsideTheWorkArea(*dialog, underAWindowManager(), WindowFrameOnScreen::kWaitMs));
}
