/*
 * Tests ExternalScreen, which keeps one window per connected screen other than the one the camera
 * window is on, each window made by the factory passed to its constructor. The fake window writes
 * "open" to a shared log when built and "close" when destroyed, so the log records exactly when
 * ExternalScreen creates and drops windows. The fixture marks the laptop as the camera's screen
 * and adds it before any test runs, so every test starts with no window. The tests then drive
 * screenAdded, screenRemoved, screenGeometryChanged and setCameraScreen, and destroy the
 * ExternalScreen itself, checking the log, the count and the geometries.
 */
#include "main_screen/ExternalScreen.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
// Screens are plain objects here; the log tells which windows opened and closed.
struct FakeWindow final : ExternalScreen::Window {
    // The log is held by reference, so it must outlive every window; the fixture's log is declared
    // before the screens that own the windows.
    FakeWindow(QStringList& log, QString name, QRect geometry) : log(log), name(std::move(name)), geometry(geometry) {
        log << "open " + this->name;
    }
    ~FakeWindow() override { log << "close " + name; }
    // A geometry change updates the same window in place, which is why a resize logs no close or
    // open.
    void setScreenGeometry(const QRect& g) override { geometry = g; }
    QStringList& log;
    QString name;
    QRect geometry;
};

struct ExternalScreens : ::testing::Test {
    QStringList log;
    QObject laptop, tv, projector;
    // The factory names each window after the screen's objectName and hands it the geometry the
    // screen was added with.
    std::unique_ptr<ExternalScreen> screens = std::make_unique<ExternalScreen>([this](QObject* screen, const QRect& g) {
        return std::make_unique<FakeWindow>(log, screen->objectName(), g);
    });
    ExternalScreens() {
        laptop.setObjectName("laptop");
        tv.setObjectName("tv");
        projector.setObjectName("projector");
        screens->setCameraScreen(&laptop);
        screens->screenAdded(&laptop, {0, 0, 1600, 1000});
    }
    // The cast relies on the factory making only FakeWindows; it is used only on a screen that has
    // a window.
    QRect geometryOn(QObject* screen) const { return static_cast<FakeWindow*>(screens->windowOn(screen))->geometry; }
};
}  // namespace

TEST_F(ExternalScreens, AScreenAddedGetsABoardOnceAndTheCameraScreenNone) {
    EXPECT_EQ(screens->windowCount(), 0u);
    screens->screenAdded(&tv, {1600, 0, 1920, 1080});
    // Adding the same screen twice logs one open: a second add of a connected screen makes no new
    // window.
    screens->screenAdded(&tv, {1600, 0, 1920, 1080});
    EXPECT_EQ(log, QStringList{"open tv"});
    EXPECT_TRUE(screens->screenIsConnected(&tv));
    EXPECT_FALSE(screens->screenIsConnected(&laptop));
    EXPECT_EQ(geometryOn(&tv), QRect(1600, 0, 1920, 1080));
}

TEST_F(ExternalScreens, RemovingOneOfTwoExtraScreensClosesOnlyItsWindow) {
    screens->screenAdded(&tv, {1600, 0, 1920, 1080});
    screens->screenAdded(&projector, {3520, 0, 1024, 768});
    screens->screenRemoved(&tv);
    EXPECT_EQ(log, (QStringList{"open tv", "open projector", "close tv"}));
    EXPECT_EQ(screens->windowCount(), 1u);
    EXPECT_TRUE(screens->screenIsConnected(&projector));
    // Plugged in again, it gets a new board.
    screens->screenAdded(&tv, {1600, 0, 1920, 1080});
    EXPECT_EQ(screens->windowCount(), 2u);
}

TEST_F(ExternalScreens, AResizedScreensWindowFollowsItsGeometry) {
    screens->screenAdded(&tv, {1600, 0, 1920, 1080});
    screens->screenGeometryChanged(&tv, {1600, 0, 1280, 720});
    EXPECT_EQ(geometryOn(&tv), QRect(1600, 0, 1280, 720));
    EXPECT_EQ(log, QStringList{"open tv"});
}

TEST_F(ExternalScreens, TheCameraWindowMovingSwapsWhichScreenShowsTheBoard) {
    screens->screenAdded(&tv, {1600, 0, 1920, 1080});
    // Making the tv the camera's screen closes the tv's window first, then opens one on the
    // laptop, which is no longer the camera's screen.
    screens->setCameraScreen(&tv);
    EXPECT_EQ(log, (QStringList{"open tv", "close tv", "open laptop"}));
    EXPECT_TRUE(screens->screenIsConnected(&laptop));
    EXPECT_FALSE(screens->screenIsConnected(&tv));
}

TEST_F(ExternalScreens, ReleasingItClosesEveryWindow) {
    screens->screenAdded(&tv, {1600, 0, 1920, 1080});
    screens->screenAdded(&projector, {3520, 0, 1024, 768});
    // Destroying ExternalScreen closes the windows in the order their screens were added.
    screens.reset();
    EXPECT_EQ(log, (QStringList{"open tv", "open projector", "close tv", "close projector"}));
}

TEST_F(ExternalScreens, AScreenObjectDestroyedWithoutARemovalLeavesNoWindowBehind) {
    auto monitor = std::make_unique<QObject>();
    monitor->setObjectName("monitor");
    screens->screenAdded(monitor.get(), {0, 1000, 800, 600});
    QObject* gone = monitor.get();
    monitor.reset();
    // The pointer is already dangling here and is only passed along; the log ends up with exactly
    // one close and no window is left.
    screens->screenRemoved(gone);
    EXPECT_EQ(log, (QStringList{"open monitor", "close monitor"}));
    EXPECT_EQ(screens->windowCount(), 0u);
}
