// Keys belong to the active window: the camera screen's keys do nothing while
// the settings are the active window, and the settings' Escape and Return do
// nothing while the camera screen is.
#include "main_screen/CameraKeysFixture.h"

#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"

#include <QScrollArea>

namespace {
struct SettingsOverCamera : CameraWindowFixture {
    std::unique_ptr<SettingsHost> host;

    // Opened as the camera screen's settings button opens them.
    SettingsDialog* openSettings() {
        host = std::make_unique<SettingsHost>(*controller, settings, secrets, sb, CameraSettingsDelegate::Screen{});
        host->show(view);
        return host->dialog();
    }
    ~SettingsOverCamera() override { host.reset(); }
};
}  // namespace

TEST_P(SettingsOverCamera, CameraKeysDoNotActWhileTheSettingsAreActive) {
    prepare(GetParam());
    SettingsDialog* dialog = openSettings();
    ASSERT_TRUE(dialog && dialog->isVisible());
    // The page has the keyboard, not one of its switches (Space would flip it).
    dialog->findChild<QScrollArea*>()->setFocus();
    expectKeyStaysIn(dialog, "the settings");
    EXPECT_TRUE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, SettingsOverCamera, ::testing::ValuesIn(cameraKeys()), cameraKeyName);

TEST_F(SettingsOverCamera, EscapeAndReturnOnTheActiveCameraScreenLeaveTheSettingsOpen) {
    SettingsDialog* dialog = openSettings();
    ASSERT_TRUE(dialog && dialog->isVisible());
    ASSERT_TRUE(activate(window.get()));
    for (const CameraKey& key : {CameraKey{"Escape", Qt::Key_Escape, Qt::NoModifier, false},
                                 CameraKey{"Return", Qt::Key_Return, Qt::NoModifier, false},
                                 CameraKey{"Enter", Qt::Key_Enter, Qt::KeypadModifier, false}}) {
        typeInActiveWindow(key, true);
        EXPECT_TRUE(dialog->isVisible()) << key.name;
    }
}
