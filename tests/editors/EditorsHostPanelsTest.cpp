/*
 * Checks how the editors host places board-control panels in the camera screen's controls
 * container. Each placement builds a new panel widget and gives it to the view, and the old panel
 * is destroyed later through Qt's deferred delete. A panel deleted from outside the host reads as
 * None. The first fixture builds a camera screen on the launched controller and gives it to the
 * host with setCameraScreen before any panel is placed. The second fixture runs a real board, so
 * the board editor's Done goes through the host as the controller's board controls and replaces
 * the panel while the clock and penalties keep running.
 */
#include "main_screen/MainScreenFakes.h"

#include "editors/EditorsHost.h"
#include "editors/GameClockPanel.h"
#include "editors/HockeyPanelWidget.h"
#include "editors/NineBallPanelWidget.h"
#include "app/ImageStore.h"
#include "main_screen/CameraScreenView.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardServices.h"
#include "scoreboard/ScoreboardTestSupport.h"
#include "scoreboard/VDUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

namespace {
// The real camera screen with the host placing panels in its controls container.
struct HostedPanels : ScreenFixture {
    ImageStore images{QDir(dir.path()).filePath("Documents")};
    // The empty sixth dependency leaves this host without a board source; the fixture further down
    // passes one that returns its board.
    EditorsHost host{EditorsHost::Dependencies{sb, settings, center, images, scheduler, {}}};
    std::unique_ptr<CameraScreenView> view;

    HostedPanels() {
        launch();
        // The view needs the launched controller, and the host must know the view before
        // placePanel, because panels go into the view's controls container.
        view = std::make_unique<CameraScreenView>(*controller, ui, scheduler);
        host.setCameraScreen(view.get());
    }
    ~HostedPanels() override { view.reset(); }
    // Panels the host drops are destroyed only when deferred deletes are delivered, and these
    // tests have no running event loop, so this sends them by hand.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
}  // namespace

TEST_F(HostedPanels, EachPlacementMakesANewPanelInTheContainerAndDropsTheOldOne) {
    host.placePanel(BoardPanel::GameClock);
    QPointer<QWidget> clock = host.panel();
    ASSERT_TRUE(qobject_cast<GameClockPanel*>(clock));
    EXPECT_EQ(view->controlsVC(), clock.data());
    EXPECT_EQ(host.placedPanel(), BoardPanel::GameClock);

    // Placing the same kind again still makes a new widget; the old one stays alive until the
    // deferred deletes are sent.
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

    // Removing the panel makes placedPanel read None and hides the controls container.
    host.removePanel();
    EXPECT_EQ(host.placedPanel(), BoardPanel::None);
    EXPECT_TRUE(view->controlsContainerView()->isHidden());
}

TEST_F(HostedPanels, APanelThatWentAwayReadsAsNoneAndLeavesNothingDangling) {
    host.placePanel(BoardPanel::GameClock);
    // The panel is deleted behind the host's back; the calls below must not touch it, and a new
    // placement must still work.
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
    // Running the panel's controller checks its start button, so stopping through the host must
    // both stop the controller and uncheck the button.
    panel->controller().setRunning(true);
    ASSERT_TRUE(panel->startResumeButton()->isChecked());
    host.showGameClockPanelStopped();
    EXPECT_FALSE(panel->controller().running());
    EXPECT_FALSE(panel->startResumeButton()->isChecked());
}

namespace {
// The camera screen over a real board, with the host as its board controls, so the
// board editor's Done places its panels through the host.
struct PanelsAfterDone : ScreenFixture {
    ImageStore images{QDir(dir.path()).filePath("Documents")};
    CaptureChain chain;
    std::unique_ptr<ScoreboardBase> board;
    // The getter reads the board when it is called, so the host sees the board made in the
    // constructor body, although the host is built before that.
    EditorsHost host{EditorsHost::Dependencies{sb, settings, center, images, scheduler, [this] { return board.get(); }}};
    std::unique_ptr<CameraScreenView> view;

    explicit PanelsAfterDone(SBStyle style) {
        // Both clock controls are switched on before the board and panels are made, so they are
        // built with them.
        sb.setStyle(style);
        sb.setShowGameClockControls(true);
        sb.setShowShotClockControls(true);
        board = ScoreboardFactory::createBoard(
            style, chain.passThrough,
            ScoreboardServices{sb, settings, center, scheduler, images, [] { return 3; }, [] { return QSizeF(800, 600); }, {}});
        // The game clock starts from a known value, so a counting clock can be checked after Done.
        board->gameClockLabel().resetToTime(600);
        // A new controller replaces the fixture's, with the host as its board controls, so the
        // board editor's Done calls into the host.
        MainViewController::Services s = services();
        s.boardControls = &host;
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, s);
        controller->viewDidLoad();
        // Advancing by zero runs the scheduler tasks that are already due, such as those queued by
        // viewDidLoad.
        scheduler.advance(0);
        session->board = board.get();
        view = std::make_unique<CameraScreenView>(*controller, ui, scheduler);
        host.setCameraScreen(view.get());
        // Hockey styles get the hockey panel and the others get the game clock panel, as
        // VDUtils::hasHockeyControls decides.
        host.placePanel(VDUtils::hasHockeyControls(style) ? BoardPanel::Hockey : BoardPanel::GameClock);
    }
    // The view is built on the controller, so it goes first, and the session's board pointer is
    // cleared before the fixture's board is destroyed.
    ~PanelsAfterDone() override {
        view.reset();
        session->board = nullptr;
        controller.reset();
    }
    // Done without a change, and the old panel gone.
    void done() {
        controller->boardEditorDidSelectDone(false, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
struct HockeyAfterDone : PanelsAfterDone {
    HockeyAfterDone() : PanelsAfterDone(SBStyle::Hockeyboard) {}
};
struct ClockAfterDone : PanelsAfterDone {
    ClockAfterDone() : PanelsAfterDone(SBStyle::Logoboard) {}
};
}  // namespace

TEST_F(HockeyAfterDone, TheNewHockeyPanelShowsTheRunningPenaltiesAndClock) {
    auto* before = qobject_cast<HockeyPanelWidget*>(host.panel());
    ASSERT_NE(before, nullptr);
    using Penalty = HockeyPanelController::Penalty;
    // One away penalty and the clock are started, and both run for 30 scheduler units before Done.
    before->penaltyButton(Penalty::Away1)->click();
    before->startResumeButton()->click();
    ASSERT_EQ(before->startResumeButton()->text(), "PAUSE");
    scheduler.advance(30);

    done();
    auto* after = qobject_cast<HockeyPanelWidget*>(host.panel());
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_TRUE(board->gameClockLabel().counting());
    EXPECT_EQ(after->startResumeButton()->text(), "PAUSE");
    EXPECT_TRUE(after->startResumeButton()->isChecked());
    // Thirty units after the penalty began it reads 01:30, so the new panel shows the running
    // remainder, not a fresh penalty; 10 more units give 01:20.
    EXPECT_EQ(after->penaltyButton(Penalty::Away1)->text(), "01:30");
    EXPECT_TRUE(after->penaltyButton(Penalty::Away1)->isChecked());
    scheduler.advance(10);
    EXPECT_EQ(after->penaltyButton(Penalty::Away1)->text(), "01:20") << "it runs on under the new panel";

    // The new panel's button drives the board's own clock: one click pauses it and the label goes
    // back to START.
    after->startResumeButton()->click();
    EXPECT_FALSE(board->gameClockLabel().counting());
    EXPECT_EQ(after->startResumeButton()->text(), "START");
}

TEST_F(ClockAfterDone, TheNewGameClockPanelShowsTheRunningClock) {
    auto* before = qobject_cast<GameClockPanel*>(host.panel());
    ASSERT_NE(before, nullptr);
    before->startResumeButton()->click();
    scheduler.advance(30);

    done();
    auto* after = qobject_cast<GameClockPanel*>(host.panel());
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_TRUE(board->gameClockLabel().counting());
    EXPECT_EQ(after->startResumeButton()->text(), "PAUSE");
    EXPECT_TRUE(after->startResumeButton()->isChecked());
    after->startResumeButton()->click();
    EXPECT_FALSE(board->gameClockLabel().counting()) << "the first click pauses";
}
