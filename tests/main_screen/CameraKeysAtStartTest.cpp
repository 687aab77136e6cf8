// Right after the start, the camera screen takes its keys as soon as its
// window is the active one, without a click inside it first. The window comes
// up as the program brings it up: shown with its first screen, which the
// camera screen replaces once that has appeared. The keys are typed into the
// window the desktop made active, as the keyboard sends them. Under X11 with
// and without a window manager (see CMakeLists.txt); elsewhere skipped.
#include "main_screen/CameraKeysFixture.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace {
struct CameraKeysAtStart : CameraWindowFixture {
    // The camera window as main() brings it up; the desktop may make it active
    // before or after the camera screen replaces the first screen.
    void startAsTheProgramDoes(bool activeFirst) {
        window = std::make_unique<MainWindow>();
        window->setCloseHandler([this] { ++quitRequests; });
        window->setRootViewController(new QWidget);
        window->show();
        view = nullptr;
        const auto replace = [this] {
            view = new CameraScreenView(*controller, ui, scheduler);
            window->setRootViewController(view);
        };
        if (!activeFirst) {
            QTimer::singleShot(0, window.get(), replace);
            return;
        }
        ASSERT_TRUE(activate(window.get(), kWaitMs));
        replace();
    }
    void typeRightAfterTheStart(bool activeFirst) {
        prepare(GetParam());
        startAsTheProgramDoes(activeFirst);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view && QApplication::activeWindow() == window.get(); }, kWaitMs))
            << "the camera window did not become active";
        QWindow* active = QGuiApplication::focusWindow();
        ASSERT_EQ(active, window->windowHandle());
        const CameraKey& key = GetParam();
        const int before = reach();
        QTest::keyClick(active, key.key, key.modifiers);
        scheduler.advance(0.5);  // a recording's delayed start
        EXPECT_GT(reach(), before) << key.name << " did nothing until a click";
    }
};
}  // namespace

TEST_P(CameraKeysAtStart, ActAsSoonAsTheWindowIsActive) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    typeRightAfterTheStart(false);
}

TEST_P(CameraKeysAtStart, ActWhenTheCameraScreenCameWhileTheWindowWasActive) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs a real X11 display";
    typeRightAfterTheStart(true);
}

INSTANTIATE_TEST_SUITE_P(Keys, CameraKeysAtStart, ::testing::ValuesIn(cameraKeys()), cameraKeyName);
