// The settings open inside the screen's work area, the window manager's frame
// (its title bar) included, at the size they open at the first time, and at
// the same place each time they open again over the camera window. Checked
// as the X server has them (CTest: at 1280x720 and 1024x600, without a window
// manager and under openbox).
#include "SettingsScreenFixture.h"
#include "main_screen/CameraKeysFixture.h"

#include "platform/UnblockedModality.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"
#include "support/RealInput.h"
#include "support/WindowFrameOnScreen.h"

#include <QGuiApplication>
#include <QPushButton>
#include <functional>
#include <string>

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

namespace {
// The settings opened over the camera window as the program opens them, again
// and again: the same window each time.
struct SettingsOverTheCamera : CameraWindowScreen {
    UnblockedModality modality{*window};
    SettingsHost host{*controller, settings, secrets, sb, CameraSettingsDelegate::Screen{}};
};

// One of the windows that open more than once, how it opens and how the user closes it.
struct ReopenedWindow {
    const char* name;
    std::function<QWidget*(SettingsOverTheCamera&)> open;
    std::function<bool(QWidget&)> close;
};
void PrintTo(const ReopenedWindow& w, std::ostream* out) { *out << w.name; }

const ReopenedWindow kReopenedWindows[] = {
    {"Settings",
     [](SettingsOverTheCamera& f) -> QWidget* {
         f.host.show(f.view);
         return f.host.dialog();
     },
     [](QWidget& settings) {
         auto* done = settings.findChild<QPushButton*>(QStringLiteral("settings-done"));
         return done && RealInput::click(done->mapToGlobal(done->rect().center()));
     }},
};
}  // namespace

// Rows of the table of windows that open inside the screen (the board editor's
// test holds the others): these open at the same place each time.
class WindowsInsideTheScreen : public SettingsOverTheCamera, public ::testing::WithParamInterface<ReopenedWindow> {};

TEST_P(WindowsInsideTheScreen, OpenWithTheirFrameInsideTheWorkArea) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    // The camera window away from the corner, as the user may leave it.
    window->move(60, 40);
    ASSERT_TRUE(activate(window.get()));
    EXPECT_TRUE(WindowFrameOnScreen::opensAtTheSamePlaceEachTime([this] { return GetParam().open(*this); }, GetParam().close,
                                                                 underAWindowManager(), kWaitMs))
        << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsInsideTheScreen, ::testing::ValuesIn(kReopenedWindows),
                         [](const ::testing::TestParamInfo<ReopenedWindow>& info) { return std::string(info.param.name); });
