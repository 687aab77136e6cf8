// Every window of the program opens inside the screen's work area, the
// window manager's frame (its title bar) included: the camera window at the
// size it opens at, the board editor, its windows and the windows that wait
// for an answer. Checked as the X server has them (CTest: at 1280x720 and
// 1024x600, without a window manager and under openbox, which frames a
// window only once the program has shown it).
#include "WaitingWindowsFixture.h"

#include "platform/UserDefaults.h"

#include <string>

namespace {

struct WindowsOnTheScreen : WaitingWindows {
    std::unique_ptr<MainWindow> cameraWindow;  // one that opens as at the program's start
};

// One of the program's windows and how the program opens it; the window once shown.
struct OpenedWindow {
    const char* name;
    std::function<QWidget*(WindowsOnTheScreen&)> open;
};
void PrintTo(const OpenedWindow& w, std::ostream* out) { *out << w.name; }

QWidget* subEditor(WaitingWindows& f, const char* row) {
    if (!f.openEditor()) return nullptr;
    f.clickInEditor(QString::fromLatin1(row));
    return f.host->subEditor();
}

std::vector<OpenedWindow> openedWindows() {
    std::vector<OpenedWindow> windows = {
        {"CameraWindow",
         [](WindowsOnTheScreen& f) -> QWidget* {
             // At the size it opens at the first time, as the program shows it.
             UserDefaults::standardUserDefaults().removeObject(QStringLiteral("WindowSize-Camera"));
             f.cameraWindow = std::make_unique<MainWindow>();
             f.cameraWindow->show();
             return f.cameraWindow.get();
         }},
        {"BoardEditor", [](WindowsOnTheScreen& f) -> QWidget* { return f.openEditor(); }},
        {"StyleList", [](WindowsOnTheScreen& f) { return subEditor(f, "style"); }},
        {"Position", [](WindowsOnTheScreen& f) { return subEditor(f, "subEditor2"); }},
        {"TeamNames", [](WindowsOnTheScreen& f) { return subEditor(f, "subEditor3"); }},
        {"Branding", [](WindowsOnTheScreen& f) { return subEditor(f, "subEditor4"); }},
    };
    for (const WaitingWindow& kind : waitingWindows())
        windows.push_back({kind.name, [&kind](WindowsOnTheScreen& f) { return f.openWaitingWindow(kind); }});
    return windows;
}

class WindowsInsideTheScreen : public WindowsOnTheScreen, public ::testing::WithParamInterface<OpenedWindow> {};

}  // namespace

TEST_P(WindowsInsideTheScreen, OpenWithTheirFrameInsideTheWorkArea) {
    if (!RealInput::available()) GTEST_SKIP() << "needs an X server; CTest runs this under Xvfb";
    QPointer<QWidget> shown = GetParam().open(*this);
    ASSERT_TRUE(shown && shown->isVisible()) << "it did not open";
    EXPECT_TRUE(WindowFrameOnScreen::isInsideTheWorkArea(*shown, underAWindowManager(), kWaitMs)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsInsideTheScreen, ::testing::ValuesIn(openedWindows()),
                         [](const ::testing::TestParamInfo<OpenedWindow>& info) { return std::string(info.param.name); });
