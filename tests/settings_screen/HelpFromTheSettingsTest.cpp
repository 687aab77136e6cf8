// The help opened from the settings' "Help" row shows over the camera screen
// as the settings close: it has the keyboard once the camera window is the
// active one again, the camera screen's keys do nothing under it, and they act
// again once it is gone. Under X11 with and without a window manager (see
// CMakeLists.txt); elsewhere skipped.
#include "main_screen/HelpOverTheCameraFixture.h"

#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"

namespace {
struct HelpFromTheSettings : HelpOverTheCamera, ::testing::WithParamInterface<CameraKey> {
    std::unique_ptr<SettingsHost> host;

    // The settings as the camera screen's settings button opens them, with
    // the help wired as the program wires it.
    SettingsDialog* openSettings() {
        CameraSettingsDelegate::Screen actions;
        actions.displayHelpScreen = [this] { view->displayHelpScreen(); };
        host = std::make_unique<SettingsHost>(*controller, settings, secrets, sb, actions);
        host->show(view);
        return host->dialog();
    }
    ~HelpFromTheSettings() override { host.reset(); }
};
}  // namespace

TEST_P(HelpFromTheSettings, CameraKeysDoNothingUntilTheHelpIsGone) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    const CameraKey& key = GetParam();
    if (key.whileRecording) {
        startRecordingNow();
        ASSERT_TRUE(controller->videoRecordingIsActive());
    }
    ASSERT_TRUE(activate(window.get()));
    SettingsDialog* dialog = openSettings();
    ASSERT_TRUE(activate(dialog));
    host->controller().tapButton(QStringLiteral("SettingsDisplayHelpKey"));  // the "Help" row
    EXPECT_FALSE(dialog->isVisible()) << "the settings stayed open";
    help = view->findChild<HelpView*>();
    ASSERT_TRUE(help) << "no help from the settings";
    // The user is back on the camera window (the desktop gives it the keyboard, or a click does).
    ASSERT_TRUE(activate(window.get()));
    ASSERT_EQ(QGuiApplication::focusWindow(), window->windowHandle());
    expectCameraKeyOnlyOnceTheHelpIsGone(key);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpFromTheSettings, ::testing::ValuesIn(cameraKeys()), cameraKeyName);
