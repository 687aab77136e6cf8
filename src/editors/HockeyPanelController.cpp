/*
 * Holds the hockey strip's logic: the board's game and power-play clocks, the second counters, and
 * four owned TQTimerButton penalty timers that run on penalty clocks taken from the board. Taps
 * arrive through public methods. Timer callbacks arrive through the TQTimerButtonDelegate
 * overrides, and the game clock's finish arrives through a notification deferred by one scheduler
 * turn. Each change to a penalty pushes all four remaining times to the board through
 * updatePowerPlay, and changed() tells the widget to redraw. The board is held by lifetime token,
 * so every board call is skipped once it is gone.
 */
#include "editors/HockeyPanelController.h"

#include "editors/BoardChangeObservation.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "scoreboard/VDUtils.h"

#include <algorithm>
#include <cmath>

namespace {
// One title per timer in Penalty order, so each team's two timers read P1 and P2.
const char* const kPenaltyTitles[] = {"P1", "P2", "P1", "P2"};
}  // namespace

HockeyPanelController::HockeyPanelController(SBStorage& storage, NotificationCenter& center, Scheduler& scheduler)
    : m_sb(storage), m_scheduler(scheduler) {
    for (size_t i = 0; i < m_penalties.size(); ++i) {
        m_penalties[i] = std::make_unique<TQTimerButton>(scheduler, QString::fromLatin1(kPenaltyTitles[i]));
        m_penalties[i]->setDelegate(this);
    }
    m_clockFinished = NotificationObservation(
        center,
        center.addObserver(QString::fromLatin1(kScoreboardClockFinshedCountDownTime), [this](const Notification& n) {
            auto* clock = n.object.value<TQTimerLabel*>();
            // The handler runs after the clock's own refresh is over.
            m_scheduler.after(0, m_lifetime.wrap([this, clock] {
                if (board() && clock == &board()->gameClockLabel()) gameClockFinished();
            }));
        }));
    // A rebuilt board takes the penalties over, so a panel made for it shows them.
    m_boardChanged = observeBoardChanges(center, [this](ScoreboardBase* board) {
        takeBoard(board);
        if (!board) return;
        ScoreboardBase::PenaltyClocks clocks;
        // Hands the same four clocks to the new board, so the penalties carry over a board
        // rebuild.
        for (size_t i = 0; i < m_penalties.size(); ++i) clocks[i] = m_penalties[i]->clock();
        board->setHockeyPenaltyClocks(clocks);
    });
}

HockeyPanelController::~HockeyPanelController() {
    // The timers live until m_penalties is destroyed after this body, so their delegate is cleared
    // first to keep late callbacks out of a half-destroyed controller.
    for (auto& penalty : m_penalties) penalty->setDelegate(nullptr);
}

void HockeyPanelController::takeBoard(ScoreboardBase* board) {
    m_board = board;
    m_boardAlive = board ? board->lifetimeToken() : LifetimeGuard::Token();
}

void HockeyPanelController::setupScoreboard(ScoreboardBase* board) {
    takeBoard(board);
    if (board) {
        // The penalties and the clocks' state are the board's; a new panel shows them.
        for (size_t i = 0; i < m_penalties.size(); ++i) m_penalties[i]->setClock(board->hockeyPenaltyClocks()[i]);
        // m_running is taken from the board only when there is one; with a null board it keeps its
        // old value.
        m_running = board->gameClockLabel().counting();
    }
    syncClocks();
}

bool HockeyPanelController::showsSecondCounters() const {
    return VDUtils::hasScoreType(m_sb.style()) && m_sb.showScoreTypeControls();
}

bool HockeyPanelController::showsPenalties() const {
    return VDUtils::hasShotClock(m_sb.style()) && m_sb.showShotClockControls();
}

QString HockeyPanelController::homeName() const { return m_sb.homeTeam(); }
QString HockeyPanelController::awayName() const { return m_sb.awayTeam(); }
QString HockeyPanelController::scoreType() const { return m_sb.scoreType(); }

void HockeyPanelController::toggleClock() {
    if (board()) {
        if (m_running)
            pauseTimers();
        else
            startTimers();
        // Both clocks are stored after either branch, so a relaunch finds the paused or started
        // times.
        m_sb.setGameClockTime(board()->gameClockLabel().getTimeRemaining());
        m_sb.setShotClockTime(board()->shotClockLabel().getTimeRemaining());
    }
    m_running = !m_running;
    changed();
}

void HockeyPanelController::startTimers() {
    board()->gameClockLabel().start();
    board()->shotClockLabel().start();
    for (auto& penalty : m_penalties) penalty->start();
}

void HockeyPanelController::pauseTimers() {
    board()->gameClockLabel().pause();
    board()->shotClockLabel().pause();
    for (auto& penalty : m_penalties) penalty->pause();
    updatePowerPlay();
    syncClocks();
}

void HockeyPanelController::syncClocks() {
    if (!board()) return;
    // The game clock takes the power-play clock's fraction of a second, so both
    // change their whole seconds on the same tick.
    TQTimerLabel& game = board()->gameClockLabel();
    const double g = game.getTimeRemaining();
    const double s = board()->shotClockLabel().getTimeRemaining();
    // Here the game clock follows the shot clock, the reverse of the clock panel. With game 600.3
    // and shot 45.8 it adds 0.8 - 0.3 = 0.5, giving 600.8.
    game.addTimeCountedByTime((s - std::floor(s)) - (g - std::floor(g)));
    m_sb.setGameClockTime(game.getTimeRemaining());
}

void HockeyPanelController::resetGameClock() {
    if (board()) {
        board()->gameClockLabel().resetToTime(m_sb.gameClockResetTime());
        m_sb.setGameClockTime(board()->gameClockLabel().getTimeRemaining());
    }
    m_running = false;
    changed();
}

void HockeyPanelController::changeGameClock(double seconds) {
    if (!board()) return;
    TQTimerLabel& game = board()->gameClockLabel();
    const double before = game.getTimeRemaining();
    game.addTimeCountedByTime(seconds);
    m_sb.setGameClockTime(game.getTimeRemaining());
    // The penalties run with the game clock: a clock set back gives them the time back.
    if (!m_sb.gameClockCountsUp()) {
        for (auto& penalty : m_penalties) penalty->addTimeCountedByTime(seconds);
    } else if (!(seconds < 0 && std::round(before) == 0)) {
        for (auto& penalty : m_penalties) penalty->addTimeCountedByTime(-seconds);
    }
    updatePowerPlay();
}

void HockeyPanelController::playerPenaltyAction(Penalty which) {
    m_selected = which;
    TQTimerButton& penalty = *m_penalties[index(which)];
    // The length last set, not the time left: a running minor becomes a major.
    const double length = penalty.getCurrentTime();
    // Compares exact lengths: 0 becomes 120 and 120 becomes 300. Any other length, including 300
    // or a length stepped to 130, goes back to 0.
    if (length == 0)
        penalty.resetToTime(kMinorPenalty);
    else if (length == kMinorPenalty)
        penalty.resetToTime(kMajorPenalty);
    else
        penalty.resetToTime(0);
    updatePowerPlay();
    changed();
}

void HockeyPanelController::changeSelectedPenalty(double seconds) {
    // Without a selection nothing moves, but the power-play clock is still pushed again.
    if (m_selected) m_penalties[index(*m_selected)]->addTimeCountedByTime(seconds);
    updatePowerPlay();
}

void HockeyPanelController::timerButtonDidChange(TQTimerButton&) { changed(); }

void HockeyPanelController::timerButtonDidFinshedCountDownTime(TQTimerButton& button) {
    // Finds the finished timer's index by pointer; its position is its Penalty value.
    for (size_t i = 0; i < m_penalties.size(); ++i)
        if (m_penalties[i].get() == &button) penaltyFinished(static_cast<Penalty>(i));
}

void HockeyPanelController::penaltyFinished(Penalty which) {
    m_penalties[index(which)]->resetToTime(0);
    updatePowerPlay();
    changed();
}

void HockeyPanelController::gameClockFinished() {
    // Only the penalties are paused here; m_running is left as it is.
    for (auto& penalty : m_penalties) penalty->pause();
    updatePowerPlay();
    changed();
}

void HockeyPanelController::updatePowerPlay() {
    if (!board()) return;
    // The arguments follow Penalty's order: Away1, Away2, Home1, Home2.
    board()->setPowerPlayClock(m_penalties[0]->getTimeRemaining(), m_penalties[1]->getTimeRemaining(),
                               m_penalties[2]->getTimeRemaining(), m_penalties[3]->getTimeRemaining());
}

void HockeyPanelController::changeSecondCounter(bool home, int64_t step) {
    if (!board()) return;
    const int64_t current = home ? m_sb.homeSetScore() : m_sb.awaySetScore();
    // Reads the stored score and clamps at 0, so stepping down from 0 stays at 0.
    const int64_t value = std::max<int64_t>(0, current + step);
    if (home)
        board()->setHomeSetScore(value);
    else
        board()->setAwaySetScore(value);
    board()->updateScoreboard();
}

void HockeyPanelController::changed() {
    if (m_onChanged) m_onChanged();
}
