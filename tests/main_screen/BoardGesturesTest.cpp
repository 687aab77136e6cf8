// Taps, swipes and long presses on the camera picture.
#include "MainScreenFakes.h"
#include "NullFrameTarget.h"

#include "app/ImageStore.h"
#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/Flipboard.h"
#include "scoreboard/ScoreboardServices.h"

namespace {

using null_frame_target::NullTarget;

// A flip board that logs the tennis steps it is asked for.
struct StepLoggingBoard final : Flipboard {
    using Flipboard::Flipboard;
    // `changeScore` is overridden to record the step and change no score, so a tennis-scoring
    // swipe leaves the score at 3:3.
    QStringList steps;
    void changeScore(bool up, bool forHome) override {
        steps << QStringLiteral("%1 %2").arg(up ? "up" : "down", forHome ? "home" : "away");
    }
};

// The screen over a real board laid out on an 800 x 600 landscape picture.
struct GestureFixture : ScreenFixture {
    // The width passed to swipe handlers; it matches the 800 px picture, so x = 700 is on the
    // right half and x = 100 on the left.
    static constexpr double kWidth = 800;
    // Counts editor openings, which long-press checks compare.
    EditorOpenings editor;
    std::shared_ptr<PassThroughFilter> filter;
    std::unique_ptr<StepLoggingBoard> board;
    QRectF area;

    // Tears down any earlier board in a set order: detach it from the session, drop the
    // controller, then destroy the board. The frame chain is rebuilt and the board made before the
    // style is set, and `area` is read last.
    MainViewController& launchWithBoard(SBStyle style = SBStyle::Flipboard, bool tennisScoring = false) {
        if (session) session->board = nullptr;
        controller.reset();
        board.reset();
        // A fresh chain per board: the crop output and the preview.
        filter = std::make_shared<PassThroughFilter>();
        filter->addTarget(std::make_shared<NullTarget>(), 0);
        filter->addTarget(std::make_shared<NullTarget>(), 0);
        settings.setScoreboardIsVisible(true);
        launch(&editor);
        board = ScoreboardBase::createWithFilter<StepLoggingBoard>(
            filter, ScoreboardServices{sb, settings, center, scheduler, ImageStore(QDir(dir.path()).filePath("Documents")),
                                       [] { return 3; }, [] { return QSizeF(800, 600); }, {}});
        session->board = board.get();
        // The style decides the swipe only; the flip board stands in for it.
        sb.setStyle(style);
        sb.setTennisScoring(tennisScoring);
        area = controller->boardArea();
        return *controller;
    }
    ~GestureFixture() override {
        if (session) session->board = nullptr;
        controller.reset();
    }
    // The score as away:home, the form the case tables use.
    QString score() const { return QStringLiteral("%1:%2").arg(board->awayScore()).arg(board->homeScore()); }
};

struct TapCase {
    const char* name;
    std::function<QPointF(const QRectF&)> at;
    QString score;  // away:home after the tap
    QStringList status;  // what the remote hears
};

TEST_F(GestureFixture, ATapOnEitherHalfOfTheBoardAreaScoresForThatSide) {
    // Taps up to 10 px above or below the board still score for the half they are on; 25 px below,
    // or just right of the board, scores nothing and sends the remote nothing.
    const TapCase cases[] = {
        {"inside, right half: home", [](const QRectF& a) { return QPointF(a.right() - 5, a.center().y()); }, "0:1", {"0:1"}},
        {"inside, left half: away", [](const QRectF& a) { return QPointF(a.left() + 5, a.center().y()); }, "1:0", {"1:1"}},
        {"10 px below the board still counts", [](const QRectF& a) { return QPointF(a.right() - 5, a.bottom() + 10); },
         "0:1", {"0:1"}},
        {"10 px above the board still counts", [](const QRectF& a) { return QPointF(a.left() + 5, a.top() - 10); }, "1:0",
         {"1:1"}},
        {"25 px below the board does nothing", [](const QRectF& a) { return QPointF(a.right() - 5, a.bottom() + 25); },
         "0:0", {}},
        {"beside the board does nothing", [](const QRectF& a) { return QPointF(a.right() + 5, a.center().y()); }, "0:0", {}},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        launchWithBoard();
        ASSERT_FALSE(area.isEmpty());
        // Starts each case at 0:0.
        board->setHomeScore(0, 0);
        // Cleared so only the statuses this tap sends are compared.
        remote.statuses.clear();
        controller->handleSingleTap(c.at(area));
        EXPECT_EQ(score(), c.score);
        EXPECT_EQ(remote.statuses, c.status);
    }
}

TEST_F(GestureFixture, AHiddenBoardTakesNoTapsOrSwipes) {
    launchWithBoard();
    board->setHomeScore(2, 2);
    controller->setScoreboardHidden(true);
    controller->handleSingleTap(area.center());
    // A swipe up at x = 700 would score for home if the board were shown; hidden, the score stays
    // 2:2.
    controller->handleSwipeUp({700, 300}, kWidth);
    EXPECT_EQ(score(), "2:2");
}

struct SwipeCase {
    const char* name;
    SBStyle style;
    bool tennisScoring;
    bool up;
    double x;
    QString score;  // away:home from 3:3
    QStringList steps;
};

TEST_F(GestureFixture, SwipesChangeTheScoreOfTheSideTheyAreOn) {
    // Traced from 3:3 at width 800: up at x = 700 gives 3:4 and down at x = 100 gives 2:3. A
    // tennis board with tennis scoring calls `changeScore`, which logs the step and keeps 3:3.
    // Without tennis scoring, or on another style, plain points apply.
    const SwipeCase cases[] = {
        {"up on the right: home + 1", SBStyle::Flipboard, false, true, 700, "3:4", {}},
        {"down on the right: home - 1", SBStyle::Flipboard, false, false, 700, "3:2", {}},
        {"up on the left: away + 1", SBStyle::Flipboard, false, true, 100, "4:3", {}},
        {"down on the left: away - 1", SBStyle::Flipboard, false, false, 100, "2:3", {}},
        {"tennis with tennis scoring: the point steps up", SBStyle::Tennisboard, true, true, 700, "3:3", {"up home"}},
        {"tennis with tennis scoring: the point steps back", SBStyle::Tennisboard, true, false, 100, "3:3",
         {"down away"}},
        {"tennis without tennis scoring: plain points", SBStyle::Tennisboard, false, true, 100, "4:3", {}},
        {"tennis scoring on another style: plain points", SBStyle::Flipboard, true, false, 700, "3:2", {}},
    };
    for (const SwipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        launchWithBoard(c.style, c.tennisScoring);
        board->setHomeScore(3, 3);
        if (c.up) controller->handleSwipeUp({c.x, 50}, kWidth);
        else controller->handleSwipeDown({c.x, 50}, kWidth);
        EXPECT_EQ(score(), c.score);
        EXPECT_EQ(board->steps, c.steps);
    }
}

TEST_F(GestureFixture, ASwipeDownOnZeroLeavesTheScoreAndTellsNobody) {
    launchWithBoard();
    board->setHomeScore(0, 0);
    remote.statuses.clear();
    // A swipe down on the right with home at 0 leaves home at 0 and sends the remote no status.
    controller->handleSwipeDown({700, 50}, kWidth);
    EXPECT_EQ(score(), "0:0");
    EXPECT_TRUE(remote.statuses.isEmpty());
}

TEST_F(GestureFixture, ALongPressOpensTheEditorOnTheBoardRunsThePhotoOptionOnItsButtonElseLocksFocus) {
    launchWithBoard();
    settings.setPhotoButtonLongPress(GestureOption::GestureOptionBrandingAdOne);
    session->calls.clear();
    // A press 10 px below the board still counts as on the board and opens the editor once.
    controller->handleLongPress(QPointF(area.center().x(), area.bottom() + 10), false);
    EXPECT_EQ(editor.opened, 1);
    // With the second argument true, the configured photo long-press option runs, here showing the
    // first branding ad. Away from the board with false, the press becomes a focus lock at that
    // point and no new editor opens.
    controller->handleLongPress({780, 300}, true);
    EXPECT_EQ(session->calls, QStringList{"branding1 hidden 0"});
    controller->handleLongPress({120, 250}, false);
    EXPECT_EQ(session->calls.last(), "focus lock 120,250");
    EXPECT_EQ(editor.opened, 1);

    // The lock's report: a title toast and the camera button's look.
    controller->focusModeHasChanged("AE/AF Locked");
    EXPECT_EQ(controller->cameraButtonImage(), "Topbar-CameraFocusLock");
    controller->focusModeHasChanged("Auto Enabled");
    EXPECT_EQ(controller->cameraButtonImage(), "Topbar-Camera");
    ASSERT_GE(alerts.toasts().size(), 2u);
    EXPECT_EQ(alerts.toasts().back().message, "Auto Enabled");
}

TEST_F(GestureFixture, SideSwipesShowAndHideTheControls) {
    launchWithBoard();
    // With hiding when connected turned off, a right swipe leaves the top bar shown; with it on,
    // the right swipe hides it and a left swipe shows it again.
    settings.setHideControlsWhenConnectedToRemote(false);
    controller->handleSwipeRight();
    EXPECT_FALSE(controller->topbarControlsHidden());
    settings.setHideControlsWhenConnectedToRemote(true);
    controller->handleSwipeRight();
    EXPECT_TRUE(controller->topbarControlsHidden());
    controller->handleSwipeLeft();
    EXPECT_FALSE(controller->topbarControlsHidden());
}

TEST_F(GestureFixture, TwoAndThreeFingerTapsRunTheirOptions) {
    launchWithBoard();
    settings.setScreenTwoFingerTap(GestureOption::GestureOptionBrandingAdTwo);
    settings.setScreenThreeFingerTap(GestureOption::GestureOptionBrandingAdOne);
    session->calls.clear();
    controller->handleTwoFingerTap();
    controller->handleThreeFingerTap();
    // The two-finger tap runs the second branding ad and the three-finger tap the first, in the
    // order they were made.
    EXPECT_EQ(session->calls, (QStringList{"branding2 hidden 0", "branding1 hidden 0"}));
}
// While the controls show, every score comes from their buttons, which record
// it for the box score: the picture's taps and swipes change none.
TEST_F(GestureFixture, WhileTheBasketballControlsShowTheBoardsGesturesChangeNoScore) {
    launchWithBoard();
    ASSERT_FALSE(area.isEmpty());
    // The swipe width, matching the picture.
    const double width = 800;
    // Points 2 px inside the left and right edges of the board, at mid height, so each lands on a
    // known half.
    const QPointF away(area.left() + 2, area.center().y());
    const QPointF home(area.right() - 2, area.center().y());
    const struct {
        const char* name;
        std::function<void(MainViewController&)> gesture;
    } gestures[] = {
        {"a tap on the away side", [&](MainViewController& c) { c.handleSingleTap(away); }},
        {"a tap on the home side", [&](MainViewController& c) { c.handleSingleTap(home); }},
        {"a swipe up on the home side", [&](MainViewController& c) { c.handleSwipeUp(home, width); }},
        {"a swipe down on the away side", [&](MainViewController& c) { c.handleSwipeDown(away, width); }},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.name);
        // Each gesture runs first without the controls, where it must move the 4:4 total off 8,
        // and then with the controls, where both scores must stay at 4.
        controller->showBasketballControls(false);
        board->setHomeScore(4, 4);
        g.gesture(*controller);
        EXPECT_NE(sb.homeScore() + sb.awayScore(), 8) << "without the controls the gesture scores";
        controller->showBasketballControls(true);
        board->setHomeScore(4, 4);
        g.gesture(*controller);
        EXPECT_EQ(sb.homeScore(), 4);
        EXPECT_EQ(sb.awayScore(), 4);
    }
}

}  // namespace
