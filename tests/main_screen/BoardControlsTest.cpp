/*
 * Checks how the main screen's controller drives the board controls container. A fake host logs
 * every editor and panel call and keeps the one panel shown, and each test compares that log and
 * panel with what the stored board calls for. The second fixture attaches a real scoreboard
 * through `session->board` on an 800 x 600 picture. Those tests trace the game clock's time,
 * direction and counting through editor openings, Done, recording stops and style changes, and
 * check that context menu events open the editor. Table-driven tests reset the host, board and
 * controller after each case so nothing carries into the next.
 */
#include "MainScreenFakes.h"
#include "NullFrameTarget.h"

#include "app/ImageStore.h"
#include "main_screen/BoardControlsHost.h"
#include "main_screen/CameraScreenView.h"
#include "platform/frames/PassThroughFilter.h"
#include "scoreboard/Flipboard.h"
#include "scoreboard/Logoboard.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardServices.h"
#include "scoreboard/TQTimerLabel.h"
#include "scoreboard/VDUtils.h"

#include <QContextMenuEvent>
#include <QTest>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Gives the short word each panel kind is logged under; `None`, and any value the switch does not
// list, falls through to "none".
QString panelName(BoardPanel kind) {
    switch (kind) {
    case BoardPanel::GameClock: return QStringLiteral("clock");
    case BoardPanel::Hockey: return QStringLiteral("hockey");
    case BoardPanel::NineBall: return QStringLiteral("nineball");
    case BoardPanel::None: break;
    }
    return QStringLiteral("none");
}

// Keeps the one panel shown, as the controls container does, and logs every call.
struct FakeBoardControls final : BoardControlsHost {
    // Each host call appends exactly one entry, so tests compare the exact order of calls as well
    // as which calls were made.
    QStringList log;
    // Mirrors a container that holds at most one panel: `placePanel` overwrites it, and
    // `removePanel` clears it back to `None`.
    BoardPanel shown = BoardPanel::None;
    // Stays null until `openEditor` runs; tests then call it as the editor would.
    BoardEditorClient* client = nullptr;

    void openEditor(const QRectF&, bool connected, BoardEditorClient& c) override {
        client = &c;
        // `arg(bool)` formats the flag as 1 or 0, which is why tests expect "remote=1" or
        // "remote=0".
        log << QStringLiteral("open editor remote=%1").arg(connected);
    }
    void closeEditor() override { log << QStringLiteral("close editor"); }
    void placePanel(BoardPanel kind) override {
        shown = kind;
        log << "place " + panelName(kind);
    }
    BoardPanel placedPanel() const override { return shown; }
    void removePanel() override {
        // The name is taken before `shown` is cleared, so the entry tells which panel went, for
        // example "remove clock".
        log << "remove " + panelName(shown);
        shown = BoardPanel::None;
    }
    void showGameClockPanelStopped() override { log << QStringLiteral("clock panel stopped"); }
    // Always false, so the controller never sees a running clock panel through this host.
    bool gameClockPanelIsRunning() const override { return false; }
    void toggleGameClockPanel() override { log << QStringLiteral("clock panel toggled"); }
};

struct BoardControlsFixture : ScreenFixture {
    FakeBoardControls host;

    // The style and the clock-controls flag go into the store before the controller is built,
    // because launch reads them. `advance(0)` runs whatever the controller scheduled with no
    // delay, so panel placements made that way are in the log before the test looks.
    MainViewController& launchWith(SBStyle style, bool clockControls) {
        sb.setStyle(style);
        sb.setShowGameClockControls(clockControls);
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, withHost());
        controller->viewDidLoad();
        scheduler.advance(0);
        return *controller;
    }
    // Starts from the fixture's default services and swaps in only the fake host.
    MainViewController::Services withHost() {
        MainViewController::Services s = services();
        s.boardControls = &host;
        return s;
    }
};

struct LaunchCase {
    const char* name;
    SBStyle style;
    bool clockControls;
    QStringList placed;
    BoardPanel shown;
};

TEST_F(BoardControlsFixture, LaunchPlacesThePanelTheStoredBoardCallsFor) {
    // `placed` is the exact expected log. For example, nine-ball with clock controls logs "place
    // clock" then "place nineball", and `shown` ends as `NineBall` because the fake keeps only the
    // last panel placed.
    const LaunchCase cases[] = {
        {"hockey with clock controls: hockey panel, never the clock panel", SBStyle::Hockeyboard, true,
         {"place hockey"}, BoardPanel::Hockey},
        {"nine-ball with clock controls: clock panel replaced by nine-ball", SBStyle::NineBallBoard, true,
         {"place clock", "place nineball"}, BoardPanel::NineBall},
        {"nine-ball without clock controls: nine-ball panel only", SBStyle::NineBallBoard, false,
         {"place nineball"}, BoardPanel::NineBall},
        {"hockey without clock controls: nothing", SBStyle::Hockeyboard, false, {}, BoardPanel::None},
        {"clock style with clock controls: clock panel", SBStyle::Logoboard, true, {"place clock"},
         BoardPanel::GameClock},
        {"clock style without clock controls: nothing", SBStyle::Logoboard, false, {}, BoardPanel::None},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host per case, so each case's log starts empty and `shown` starts at `None`.
        host = FakeBoardControls();
        launchWith(c.style, c.clockControls);
        EXPECT_EQ(host.log, c.placed);
        EXPECT_EQ(host.shown, c.shown);
        // Drops this case's controller before the next case builds its own.
        controller.reset();
    }
}

TEST_F(BoardControlsFixture, DoneClosesTheEditorAndPlacesThePanelOfTheNewStyle) {
    launchWith(SBStyle::Logoboard, true);
    // With the remote connected, the controller opens the editor with connected true, which the
    // fake logs as "remote=1".
    remote.connected = true;
    controller->showEditScoreboardSettings();
    ASSERT_NE(host.client, nullptr);
    EXPECT_EQ(host.log.last(), "open editor remote=1");
    // Cleared so the later check sees only the calls Done makes.
    host.log.clear();

    // The editor stored a hockey board.
    sb.setStyle(SBStyle::Hockeyboard);
    // Answers through the client the controller handed to `openEditor`, the same path the editor
    // itself would take.
    host.client->boardEditorDidSelectDone(false, true);
    // Order matters: the editor closes first, then the launch's clock panel is removed, and only
    // then is the new style's panel placed.
    EXPECT_EQ(host.log, (QStringList{"close editor", "remove clock", "place hockey"}));
    EXPECT_EQ(host.shown, BoardPanel::Hockey);
}

TEST_F(BoardControlsFixture, DoneWithClockControlsTurnedOffRemovesTheClockPanel) {
    launchWith(SBStyle::Logoboard, true);
    host.log.clear();
    // Clock controls are turned off in the store before Done, so Done has to take the clock panel
    // away and place nothing.
    sb.setShowGameClockControls(false);
    controller->boardEditorDidSelectDone(true, false);
    EXPECT_EQ(host.log, (QStringList{"close editor", "remove clock"}));
    EXPECT_EQ(host.shown, BoardPanel::None);
}

TEST_F(BoardControlsFixture, DoneWhileThePartnerControlsAreShownPlacesNoClockPanel) {
    launchWith(SBStyle::Logoboard, false);
    // With the basketball controls showing, Done must log nothing beyond closing the editor, even
    // though clock controls were turned on.
    controller->showBasketballControls(true);
    sb.setShowGameClockControls(true);
    controller->boardEditorDidSelectDone(false, true);
    EXPECT_EQ(host.log, (QStringList{"close editor"}));
}

TEST_F(BoardControlsFixture, CancelOnlyClosesTheEditor) {
    launchWith(SBStyle::Logoboard, true);
    host.log.clear();
    controller->boardEditorDidSelectCancel();
    EXPECT_EQ(host.log, (QStringList{"close editor"}));
    // Cancel leaves the clock panel placed at launch.
    EXPECT_EQ(host.shown, BoardPanel::GameClock);
}

TEST_F(BoardControlsFixture, RecordingStopStopsTheGameClockButKeepsItsPanel) {
    launchWith(SBStyle::Logoboard, true);
    host.log.clear();
    startRecordingNow();
    controller->stopRecording();
    // Stopping the recording only stops the clock panel; nothing is removed or placed.
    EXPECT_EQ(host.log, (QStringList{"clock panel stopped"}));
    EXPECT_EQ(host.shown, BoardPanel::GameClock);
}

TEST_F(BoardControlsFixture, StyleChangeStopsTheClockKeepsThePanelAndRebuildsTheBoard) {
    launchWith(SBStyle::Logoboard, true);
    host.log.clear();
    // Cleared so the board rebuild is the only session call left to compare.
    session->calls.clear();
    controller->boardEditorStyleDidChange();
    EXPECT_EQ(host.log, (QStringList{"clock panel stopped"}));
    EXPECT_EQ(session->calls, (QStringList{"board rebuilt"}));
}

TEST_F(BoardControlsFixture, StopWithHideRemovesTheClockPanelOnlyForABoardWithAGameClock) {
    launchWith(SBStyle::Logoboard, true);
    host.log.clear();
    sb.setShowGameClock(false);
    // With the game clock hidden in the store, a stop with hide logs nothing. With it shown, the
    // panel is stopped and then removed, in that order.
    controller->stopGameClockTimer(true);
    EXPECT_TRUE(host.log.isEmpty());
    sb.setShowGameClock(true);
    controller->stopGameClockTimer(true);
    EXPECT_EQ(host.log, (QStringList{"clock panel stopped", "remove clock"}));
}

}  // namespace

namespace {
using null_frame_target::NullTarget;

// The screen over a real board, laid out on an 800 x 600 landscape picture: a bare
// board for its clock, a flip board in a frame chain for its place on the picture.
struct BoardOnScreenFixture : BoardControlsFixture {
    // One frame chain per fixture, with two null outputs attached before any board is built on it.
    std::shared_ptr<PassThroughFilter> filter = [] {
        auto made = std::make_shared<PassThroughFilter>();
        made->addTarget(std::make_shared<NullTarget>(), 0);
        made->addTarget(std::make_shared<NullTarget>(), 0);
        return made;
    }();
    std::unique_ptr<ScoreboardBase> board;

    // Board services over a Documents folder in the test's temporary directory; the size callback
    // reports the fixed 800 x 600 picture.
    ScoreboardServices boardServices() {
        return ScoreboardServices{sb, settings, center, scheduler, ImageStore(QDir(dir.path()).filePath("Documents")),
                                  [] { return 3; }, [] { return QSizeF(800, 600); }, {}};
    }
    // `placed` true builds a flip board on the frame chain; false builds a bare base board, which
    // is enough for its game clock. `session->board` is how the controller reaches the board.
    void launchWithBoard(bool placed) {
        settings.setScoreboardIsVisible(true);
        launchWith(placed ? SBStyle::Flipboard : SBStyle::Logoboard, true);
        if (placed) board = ScoreboardBase::createWithFilter<Flipboard>(filter, boardServices());
        else board = std::make_unique<ScoreboardBase>(boardServices());
        session->board = board.get();
    }
    // The session's pointer is cleared and the controller dropped while the board member still
    // exists; the board itself is destroyed afterwards, with the other members.
    ~BoardOnScreenFixture() override {
        if (session) session->board = nullptr;
        controller.reset();
    }
};

enum class ClockState { NeverStarted, Running, Paused };

struct DoneClockCase {
    const char* name;
    ClockState state;
    std::optional<double> typed;  // the time the editor stored; none: Done without a change
    bool countsUp;
    double shown;             // after each of three Dones
    double shownTenSecondsOn;  // after the last Done
};

// The editor starts from the clock's time, and every Done shows the time the store
// holds, whatever the clock had counted before; it runs on, or stays paused, from there.
TEST_F(BoardOnScreenFixture, TheEditorStartsFromTheClockAndEveryDoneShowsTheStoredTime) {
    // Traced from a countdown reset to 600. Running 15 s gives 585. Paused after 15 s, the next 5
    // s do not count, so it also shows 585. Never started, it stays 600. After the last Done, 10
    // more seconds give 575 counting down and 135 counting up from a typed 125, while a paused
    // clock stays put.
    const DoneClockCase cases[] = {
        {"count-up: the typed time", ClockState::Running, 125, true, 125, 135},
        {"countdown running, no change", ClockState::Running, std::nullopt, false, 585, 575},
        {"countdown paused, no change", ClockState::Paused, std::nullopt, false, 585, 585},
        {"countdown never started, no change", ClockState::NeverStarted, std::nullopt, false, 600, 600},
        {"countdown running, a typed time", ClockState::Running, 200, false, 200, 190},
        {"countdown paused, a typed time", ClockState::Paused, 200, false, 200, 200},
    };
    for (const DoneClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction is reset so every case builds its board as a countdown, which the
        // assertion just below relies on.
        sb.setGameClockCountsUp(false);
        launchWithBoard(false);
        TQTimerLabel& gameClock = board->gameClockLabel();
        ASSERT_EQ(gameClock.timerType(), TQTimerType::Countdown);
        gameClock.resetToTime(600);
        if (c.state != ClockState::NeverStarted) {
            gameClock.start();
            scheduler.advance(15);
        }
        if (c.state == ClockState::Paused) {
            gameClock.pause();
            scheduler.advance(5);
        }
        const bool running = c.state == ClockState::Running;
        for (int done = 1; done <= 3; ++done) {
            SCOPED_TRACE(done);
            controller->showEditScoreboardSettings();
            EXPECT_EQ(host.log.last(), "open editor remote=0");
            // The typed time is stored again before each of the three Dones, so each Done shows it
            // anew.
            if (c.typed) sb.setGameClockTime(*c.typed);
            sb.setGameClockCountsUp(c.countsUp);
            host.client->boardEditorDidSelectDone(false, true);
            EXPECT_EQ(gameClock.timerType(), c.countsUp ? TQTimerType::Stopwatch : TQTimerType::Countdown);
            EXPECT_NEAR(gameClock.getTimeRemaining(), c.shown, 1e-6);
            // Done neither starts nor stops the clock: it counts only if it was running before the
            // editor opened.
            EXPECT_EQ(gameClock.counting(), running);
        }
        scheduler.advance(10);
        EXPECT_NEAR(gameClock.getTimeRemaining(), c.shownTenSecondsOn, 1e-6);
        // Tear-down order: detach the board from the session, destroy it, then the controller,
        // then a fresh host for the next case.
        session->board = nullptr;
        board.reset();
        controller.reset();
        host = FakeBoardControls();
    }
}

struct OpenEditorCase {
    const char* name;
    ClockState state;
    std::optional<double> typed;  // the time the user set in the editor; none: no change
    bool countsUp;                // the direction stored at Done
    double shownAfterFirstDone;
    double stepPerCycle;          // how the shown time moves from one Done to the next
};

// A running clock keeps real time while the editor is open, for as long as it is open:
// each Done leaves it counting on. Only a time the user set in the editor replaces it.
TEST_F(BoardOnScreenFixture, ARunningClockKeepsTheTimeItCountedWhileTheEditorWasOpen) {
    constexpr double kOpen = 7;  // seconds the editor stays open each time
    // Traced from 600 minus 15 s = 585. Running with the editor open 7 s gives 578 at the first
    // Done and 7 less at each later Done. Paused stays at 585. A typed 200 becomes 200, then 193,
    // then 186. Switching to count up goes 578, 585, 592.
    const OpenEditorCase cases[] = {
        {"running, no change: counts on through the editor", ClockState::Running, std::nullopt, false, 578, -7},
        {"paused, no change: stays where it was paused", ClockState::Paused, std::nullopt, false, 585, 0},
        {"running, a time set in the editor: that time, then on from it", ClockState::Running, 200, false, 200, -7},
        {"running, switched to count up: counts up from what it showed", ClockState::Running, std::nullopt, true, 578,
         +7},
    };
    for (const OpenEditorCase& c : cases) {
        SCOPED_TRACE(c.name);
        sb.setGameClockCountsUp(false);
        launchWithBoard(false);
        TQTimerLabel& gameClock = board->gameClockLabel();
        gameClock.resetToTime(600);
        gameClock.start();
        scheduler.advance(15);
        if (c.state == ClockState::Paused) gameClock.pause();
        const bool running = c.state == ClockState::Running;
        for (int cycle = 0; cycle < 3; ++cycle) {
            SCOPED_TRACE(cycle);
            controller->showEditScoreboardSettings();
            scheduler.advance(kOpen);
            // The time is set only on the first cycle, so later cycles show the clock counting on
            // from it rather than being set back.
            if (c.typed && cycle == 0) sb.setGameClockTime(*c.typed);  // as the editor's Done stores it
            sb.setGameClockCountsUp(c.countsUp);
            host.client->boardEditorDidSelectDone(false, true);
            EXPECT_NEAR(gameClock.getTimeRemaining(), c.shownAfterFirstDone + cycle * c.stepPerCycle, 1e-6);
            EXPECT_EQ(gameClock.counting(), running);
            // After each Done the store holds the time shown, so a board built next would start
            // there.
            EXPECT_NEAR(sb.gameClockTime(), gameClock.getTimeRemaining(), 1e-6) << "a rebuilt board starts from it";
        }
        session->board = nullptr;
        board.reset();
        controller.reset();
        host = FakeBoardControls();
    }
}

// Stopping a recording stops the game clock where it stands, on every board with a game
// clock, running or paused: the time shown and stored stays, and the clock does not run
// on. Only the user's reset sets it back.
TEST_F(BoardOnScreenFixture, ARecordingsStopLeavesTheGameClockAtItsTimeOnEveryBoardWithOne) {
    const std::pair<const char*, ClockState> states[] = {{"running", ClockState::Running}, {"paused", ClockState::Paused}};
    // Collects every style the utility says has a game clock, so each one is checked both running
    // and paused.
    std::vector<SBStyle> withClock;
    for (int s = 0; s < int(SBStyle::Count); ++s)
        if (VDUtils::hasGameClock(SBStyle(s))) withClock.push_back(SBStyle(s));
    ASSERT_GE(withClock.size(), 4u) << "Soccerboard, Longboard (Clock), Logoboard, Hockeyboard";
    for (const SBStyle style : withClock) {
        for (const auto& [stateName, state] : states) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(VDUtils::styleName(style), QString::fromLatin1(stateName)).toStdString());
            sb.setShowGameClock(true);
            sb.setGameClockCountsUp(false);
            sb.setGameClockTime(600);
            launchWith(style, true);
            // The factory builds each style's own board on the shared frame chain.
            board = ScoreboardFactory::createBoard(style, filter, boardServices());
            ASSERT_NE(board, nullptr);
            session->board = board.get();
            TQTimerLabel& gameClock = board->gameClockLabel();
            // Traced: running, 10 s take 600 to 590. Paused after those 10 s, the next 3 s do not
            // count, so it also stands at 590. The bound below confirms the clock moved off 600.
            gameClock.resetToTime(600);
            gameClock.start();
            scheduler.advance(10);
            if (state == ClockState::Paused) {
                gameClock.pause();
                scheduler.advance(3);
            }
            startRecordingNow();
            const double stood = gameClock.getTimeRemaining();
            // The label's text is kept to prove that stopping redraws nothing.
            const QString shown = gameClock.timeLabel()->text();
            ASSERT_LT(stood, 590.1);

            controller->stopRecording();
            EXPECT_FALSE(gameClock.counting());
            EXPECT_NEAR(gameClock.getTimeRemaining(), stood, 1e-6) << "not back to 10:00";
            EXPECT_EQ(gameClock.timeLabel()->text(), shown);
            EXPECT_NEAR(sb.gameClockTime(), stood, 1e-6) << "a board built later starts from it";
            // Ten more seconds pass to show the stopped clock does not run on.
            scheduler.advance(10);
            EXPECT_NEAR(gameClock.getTimeRemaining(), stood, 1e-6) << "stopped, it does not run on";
            EXPECT_EQ(gameClock.timeLabel()->text(), shown);

            session->board = nullptr;
            board.reset();
            controller.reset();
            host = FakeBoardControls();
        }
    }
}

struct OpeningCase {
    const char* name;
    SBStyle style;          // the board the editor opens on
    double stored;          // the store's clock time once the editor is open
};

// A board without a game clock has a placeholder that reads 0; it must not become the
// time a board picked next starts from.
TEST_F(BoardOnScreenFixture, OpeningTheEditorStoresTheClocksTimeOnlyForABoardWithAGameClock) {
    // Logoboard: the clock started at 600 and ran 30 s, so opening the editor stores 570.
    // Flipboard: the board has no game clock label, so the store keeps 600 rather than taking the
    // placeholder's 0.
    const OpeningCase cases[] = {
        {"Logoboard: its clock's time, then Logoboard again from there", SBStyle::Logoboard, 570},
        {"board without a game clock, then Logoboard starts at 10:00", SBStyle::Flipboard, 600},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.name);
        sb.setGameClockTime(600);
        launchWith(c.style, true);
        board = std::make_unique<ScoreboardBase>(boardServices());
        session->board = board.get();
        // The clock is started only where the board has a game clock label.
        if (board->hasGameClockLabel()) {
            board->gameClockLabel().resetToTime(600);
            board->gameClockLabel().start();
        }
        scheduler.advance(30);

        controller->showEditScoreboardSettings();
        EXPECT_DOUBLE_EQ(sb.gameClockTime(), c.stored);
        sb.setStyle(SBStyle::Logoboard);  // picked in the editor
        // Done, then the style change, then the session's pointer is cleared before a Logoboard is
        // rebuilt from the store, as the editor's pick would rebuild it.
        host.client->boardEditorDidSelectDone(false, false);
        controller->boardEditorStyleDidChange();
        session->board = nullptr;
        board = ScoreboardBase::createWithFilter<Logoboard>(filter, boardServices());  // the rebuilt board
        // The rebuilt board's clock starts from whatever time the store held when the editor
        // opened.
        EXPECT_DOUBLE_EQ(board->gameClockLabel().getTimeRemaining(), c.stored);

        board.reset();
        controller.reset();
        host = FakeBoardControls();
    }
}

TEST_F(BoardOnScreenFixture, ARightClickOrTheMenuKeyOnTheBoardOpensTheEditorAndADoubleClickDoesNot) {
    launchWithBoard(true);
    CameraScreenView view(*controller, ui, scheduler);
    view.resize(800, 600);
    const QRectF area = controller->boardArea();
    ASSERT_FALSE(area.isEmpty());
    const QPoint inside = area.center().toPoint();
    // A point off the board: 5 px from the top if the board leaves more than 20 px above it,
    // otherwise 595, near the bottom of the 600-high view.
    const QPoint outside = area.top() > 20 ? QPoint(int(area.center().x()), 5) : QPoint(int(area.center().x()), 595);
    ASSERT_FALSE(area.contains(outside));

    // A mouse context menu event off the board must not open the editor.
    QContextMenuEvent missed(QContextMenuEvent::Mouse, outside, view.mapToGlobal(outside));
    QCoreApplication::sendEvent(&view, &missed);
    EXPECT_TRUE(host.log.filter("open editor").isEmpty());

    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inside, view.mapToGlobal(inside));
    QCoreApplication::sendEvent(&view, &rightClick);
    EXPECT_EQ(host.log.filter("open editor").size(), 1);

    // A keyboard context menu event opens the editor even at the point off the board.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, outside, view.mapToGlobal(outside));
    QCoreApplication::sendEvent(&view, &menuKey);
    EXPECT_EQ(host.log.filter("open editor").size(), 2) << "the menu key opens it wherever the pointer is";

    // A double-click is two taps: points, never the editor.
    QTest::mouseDClick(&view, Qt::LeftButton, {}, inside);
    // The extra release completes the double-click's last tap; the editor count must still be 2.
    QTest::mouseRelease(&view, Qt::LeftButton, {}, inside);
    EXPECT_EQ(host.log.filter("open editor").size(), 2);

    // A hidden board takes no clicks.
    controller->setScoreboardHidden(true);
    // The same right-click inside the board does nothing once the board is hidden.
    QCoreApplication::sendEvent(&view, &rightClick);
    EXPECT_EQ(host.log.filter("open editor").size(), 2);
}
}  // namespace
