#include "main_screen/MainScreenFakes.h"

#include "editors/EditorsHost.h"
#include "editors/GameClockPanel.h"
#include "editors/HockeyPanelWidget.h"
#include "editors/NineBallPanelWidget.h"
#include "app/ImageStore.h"
#include "main_screen/CameraScreenView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

namespace {
// The real camera screen with the host placing panels in its controls container.
struct HostedPanels : ScreenFixture {
    ImageStore images{QDir(dir.path()).filePath("Documents")};
    EditorsHost host{EditorsHost::Dependencies{sb, settings, center, images, scheduler, {}}};
    std::unique_ptr<CameraScreenView> view;

    HostedPanels() {
        launch();
        view = std::make_unique<CameraScreenView>(*controller, ui, scheduler);
        host.setCameraScreen(view.get());
    }
    ~HostedPanels() override { view.reset(); }
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
}  // namespace

TEST_F(HostedPanels, EachPlacementMakesANewPanelInTheContainerAndDropsTheOldOne) {
    host.placePanel(BoardPanel::GameClock);
    QPointer<QWidget> clock = host.panel();
    ASSERT_TRUE(qobject_cast<GameClockPanel*>(clock));
    EXPECT_EQ(view->controlsVC(), clock.data());
    EXPECT_EQ(host.placedPanel(), BoardPanel::GameClock);

    host.placePanel(BoardPanel::GameClock);
    EXPECT_NE(host.panel(), clock.data());
    runDeferredDeletes();
    EXPECT_TRUE(clock.isNull());

    host.placePanel(BoardPanel::Hockey);
    EXPECT_TRUE(qobject_cast<HockeyPanelWidget*>(host.panel()));
    host.placePanel(BoardPanel::NineBall);
    EXPECT_TRUE(qobject_cast<NineBallPanelWidget*>(host.panel()));
    EXPECT_EQ(view->controlsVC(), host.panel());
    EXPECT_EQ(host.placedPanel(), BoardPanel::NineBall);

    host.removePanel();
    EXPECT_EQ(host.placedPanel(), BoardPanel::None);
    EXPECT_TRUE(view->controlsContainerView()->isHidden());
}

TEST_F(HostedPanels, APanelThatWentAwayReadsAsNoneAndLeavesNothingDangling) {
    host.placePanel(BoardPanel::GameClock);
    delete host.panel();
    EXPECT_EQ(host.placedPanel(), BoardPanel::None);
    host.showGameClockPanelStopped();
    host.removePanel();
    host.placePanel(BoardPanel::Hockey);
    EXPECT_EQ(host.placedPanel(), BoardPanel::Hockey);
}

TEST_F(HostedPanels, StoppingTheGameClockUnselectsThePanelsStartButton) {
    host.placePanel(BoardPanel::GameClock);
    auto* panel = qobject_cast<GameClockPanel*>(host.panel());
    ASSERT_NE(panel, nullptr);
    panel->controller().setRunning(true);
    ASSERT_TRUE(panel->startResumeButton()->isChecked());
    host.showGameClockPanelStopped();
    EXPECT_FALSE(panel->controller().running());
    EXPECT_FALSE(panel->startResumeButton()->isChecked());
}
