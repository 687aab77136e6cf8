// The library opens inside the screen's work area, the window manager's frame
// (its title bar) included, over a camera window that fills the screen.
// Checked as the X server has them (CTest: at 1280x720 and 1024x600, without
// a window manager and under openbox).
#include "LibraryWindowFixture.h"

#include "support/WindowFrameOnScreen.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

using library_test::LibraryFolder;

TEST(LibraryWindowOnTheScreen, OpensWithItsFrameInsideTheWorkArea) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "CTest runs this under Xvfb";
    LibraryFolder folder;
    // The camera window, full screen.
    QWidget camera;
    camera.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    camera.showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&camera, WindowFrameOnScreen::kWaitMs));
    QPointer<MediaLibraryWindow> window = MediaLibraryWindow::open(&camera, folder.services());
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_TRUE(WindowFrameOnScreen::isInsideTheWorkArea(*window, underAWindowManager(), WindowFrameOnScreen::kWaitMs));
    window->close();
    folder.settle();
}
