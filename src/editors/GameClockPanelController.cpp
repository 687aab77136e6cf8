/*
 * Drives the scoreboard's own game and shot clocks for the clock panel and copies their remaining
 * times into SBStorage after each change. The board arrives through setupScoreboard and, later,
 * the board-changed notification, and is held with a lifetime token, so every operation reads it
 * through board() and does nothing once that board is gone. hasGameClock and hasShotClock gate
 * each clock on both the board's label and the stored style. The end of the game clock's countdown
 * arrives as a notification and is handled one scheduler turn later.
 */
#include "editors/GameClockPanelController.h"

#include "editors/BoardChangeObservation.h"
#include "platform/Scheduler.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "scoreboard/VDUtils.h"

#include <algorithm>
#include <cmath>

GameClockPanelController::GameClockPanelController(SBStorage& storage, NotificationCenter& center,
                                                   Scheduler& scheduler)
    : m_storage(storage), m_scheduler(scheduler) {
    // Any finishing clock posts this notification; clockDidFinish keeps only the game clock's.
    m_clockFinished = NotificationObservation(
        center, center.addObserver(QString::fromLatin1(kScoreboardClockFinshedCountDownTime),
                                   [this](const Notification& n) { clockDidFinish(n.object.value<TQTimerLabel*>()); }));
    // A new board only: its clocks came from the store already.
    m_boardChanged = observeBoardChanges(center, [this](ScoreboardBase* board) {
        m_board = board;
        // An empty token reads as expired, so board() then returns null.
        m_boardAlive = m_board ? m_board->lifetimeToken() : LifetimeGuard::Token();
    });
}

GameClockPanelController::~GameClockPanelController() { m_lifetime.revoke(); }

void GameClockPanelController::setupScoreboard(ScoreboardBase* board) {
    m_board = board;
    m_boardAlive = board ? board->lifetimeToken() : LifetimeGuard::Token();
    // A panel made over a running clock (after the board editor's Done) shows it running.
    setRunning(hasGameClock() && board->gameClockLabel().counting());
    syncClocks();
}

ScoreboardBase* GameClockPanelController::scoreboard() const { return board(); }

// Returns null for a destroyed board even while m_board still holds its address.
ScoreboardBase* GameClockPanelController::board() const { return m_boardAlive.expired() ? nullptr : m_board; }

bool GameClockPanelController::hasGameClock() const {
    const ScoreboardBase* b = board();
    return b && b->hasGameClockLabel() && VDUtils::hasGameClock(m_storage.style());
}

bool GameClockPanelController::hasShotClock() const {
    const ScoreboardBase* b = board();
    return b && b->hasShotClockLabel() && VDUtils::hasShotClock(m_storage.style());
}

GameClockPanelController::Layout GameClockPanelController::layout() const {
    const SBStyle style = m_storage.style();
    Layout layout;
    layout.showScoreTypeControls = VDUtils::hasScoreType(style) && m_storage.showScoreTypeControls();
    layout.showShotClockControls = VDUtils::hasShotClock(style) && m_storage.showShotClockControls();
    layout.homeTeam = m_storage.homeTeam();
    layout.awayTeam = m_storage.awayTeam();
    layout.scoreType = m_storage.scoreType();
    layout.shotClockCaption = QStringLiteral("SHOT CLOCK");
    // "%.0f" rounds to a whole second, so a reset time of 24.0 gives the title ":24".
    layout.shotClockReset1Title = QString::asprintf(":%.0f", m_storage.shotClockResetTime());
    layout.shotClockReset2Title = QString::asprintf(":%.0f", m_storage.shotClockReset2Time());
    return layout;
}

void GameClockPanelController::setRunning(bool running) {
    // The handler hears only real changes, so repeated calls with the same value are silent.
    if (m_running == running) return;
    m_running = running;
    if (m_runningChanged) m_runningChanged(running);
}

void GameClockPanelController::storeGameClock() {
    if (hasGameClock()) m_storage.setGameClockTime(board()->gameClockLabel().getTimeRemaining());
}

void GameClockPanelController::storeShotClock() {
    if (hasShotClock()) m_storage.setShotClockTime(board()->shotClockLabel().getTimeRemaining());
}

void GameClockPanelController::toggleClock() {
    if (ScoreboardBase* b = board()) {
        // Pausing looks at the game clock's counting state, not at m_running, since the two can
        // differ.
        if (m_running) {
            // Another path may have stopped the clock already; then nothing is started.
            if (b->gameClockLabel().counting()) {
                b->gameClockLabel().pause();
                if (hasShotClock()) b->shotClockLabel().pause();
            }
        } else {
            if (hasGameClock()) b->gameClockLabel().start();
            if (hasShotClock()) b->shotClockLabel().start();
        }
        storeGameClock();
        storeShotClock();
    }
    // Flips even when there is no board, so the button state still follows the tap.
    setRunning(!m_running);
}

void GameClockPanelController::resetGameClock() {
    if (hasGameClock()) {
        board()->gameClockLabel().resetToTime(m_storage.gameClockResetTime());
        storeGameClock();
    }
    if (hasShotClock()) {
        board()->shotClockLabel().resetToTime(m_storage.shotClockResetTime());
        storeShotClock();
    }
    // Unlike toggleClock, this forces the state to false rather than flipping it.
    setRunning(false);
}

void GameClockPanelController::moveGameClock(double seconds) {
    if (!hasGameClock()) return;
    board()->gameClockLabel().addTimeCountedByTime(seconds);
    storeGameClock();
}

void GameClockPanelController::moveShotClock(double seconds) {
    if (!hasShotClock()) return;
    board()->shotClockLabel().addTimeCountedByTime(seconds);
    storeShotClock();
}

void GameClockPanelController::shotClockAction(int tag) {
    if (!hasShotClock()) return;
    TQTimerLabel& shot = board()->shotClockLabel();
    // Any tag other than 1 or 2 resets nothing but still runs the start-or-sync step below.
    if (tag == kShotClockResetTag1) shot.resetToTime(m_storage.shotClockResetTime());
    else if (tag == kShotClockResetTag2) shot.resetToTime(m_storage.shotClockReset2Time());
    // A running game clock restarts the shot clock at once; a stopped one only gets its fractions
    // aligned.
    if (board()->gameClockLabel().counting()) shot.start();
    else syncClocks();
}

void GameClockPanelController::syncClocks() {
    if (!hasGameClock() || !hasShotClock()) return;
    const double game = board()->gameClockLabel().getTimeRemaining();
    const double shot = board()->shotClockLabel().getTimeRemaining();
    // Shifts the shot clock by the difference of the fractional parts. With game 83.4 and shot
    // 20.9 it adds 0.4 - 0.9 = -0.5, giving 20.4, so both clocks tick over together.
    board()->shotClockLabel().addTimeCountedByTime((game - std::floor(game)) - (shot - std::floor(shot)));
    storeShotClock();
}

void GameClockPanelController::changeSetScore(bool home, int64_t delta) {
    ScoreboardBase* b = board();
    if (!b) return;
    // Starts from the stored score, not from the board, and clamps at zero: a stored 0 with delta
    // -1 stays 0.
    const int64_t stored = home ? m_storage.homeSetScore() : m_storage.awaySetScore();
    const int64_t value = std::max<int64_t>(stored + delta, 0);
    if (home) b->setHomeSetScore(value);
    else b->setAwaySetScore(value);
    b->updateScoreboard();
}

void GameClockPanelController::clockDidFinish(const TQTimerLabel* clock) {
    // Deferred: the clock is still inside its own refresh when it reports.
    const LifetimeGuard::Token alive = m_lifetime.token();
    // The token makes the queued call a no-op if this controller is destroyed first; the pointer
    // check drops shot-clock finishes and finishes from a board that has since been replaced.
    m_scheduler.after(0, [this, alive, clock] {
        if (alive.expired() || !hasGameClock() || clock != &board()->gameClockLabel()) return;
        gameClockEnded();
    });
}

void GameClockPanelController::gameClockEnded() {
    setRunning(false);
    // The label is set to exactly 0, so any fraction left at the finish is cleared.
    board()->gameClockLabel().resetToTime(0);
    // An ended countdown is stored as ended, so a relaunch does not bring back the time
    // stored at the last start.
    m_storage.setGameClockTime(0);
    if (hasShotClock()) {
        board()->shotClockLabel().resetToTime(0);
        m_storage.setShotClockTime(0);
    }
}
