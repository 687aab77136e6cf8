// The board editor's entry and the board's control panels.
#include "main_screen/MainViewController.h"
#include "main_screen/RemoteSyncPort.h"

#include "app/Settings.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/TQTimerLabel.h"
#include "scoreboard/VDUtils.h"

#include <algorithm>

MainViewController::Services MainViewController::withBoardHooks(Services services, MainViewController* screen) {
    // A stop of a recording stops the game clock but leaves its panel.
    if (!services.photo.sounds) services.photo.sounds = services.sounds;
    if (!services.stopGameClockTimer) services.stopGameClockTimer = [screen](bool hide) { screen->stopGameClockTimer(hide); };
    // The partner's controls end each game with their own questions and their
    // wizard's sign-in: the review message would open over them.
    if (services.iTunesUserReviewCheck)
        services.iTunesUserReviewCheck = [screen, review = std::move(services.iTunesUserReviewCheck)] {
            if (!screen->whiteLabelUserInterfaceIsShown()) review();
        };
    return services;
}

ScoreboardBase* MainViewController::scoreboard() const {
    return m_session ? m_session->scoreboard() : nullptr;
}

QRectF MainViewController::boardArea() const {
    ScoreboardBase* board = scoreboard();
    if (!board || !m_settings.scoreboardIsVisible()) return {};
    return board->getArea();
}

void MainViewController::showEditScoreboardSettings() {
    turnOffScreenDimming();
    ScoreboardBase* board = scoreboard();
    // The editor starts from the clock's current value. A board without a game clock
    // has only a placeholder reading 0, which must not become the next board's time.
    m_gameClockAtEditorOpening.reset();
    if (board && board->hasGameClockLabel()) {
        m_sb.setGameClockTime(board->gameClockLabel().getTimeRemaining());
        m_gameClockAtEditorOpening = m_sb.gameClockTime();
    }
    if (!m_services.boardControls) return;
    m_services.boardControls->openEditor(board ? board->getArea() : QRectF(), remote().isConnectedToRemote(), *this);
}

void MainViewController::boardEditorDidSelectDone(bool redraw, bool updateDisplay) {
    updateTopbarConstraints();
    ScoreboardBase* board = scoreboard();
    if (board) applyEditedGameClock(board->gameClockLabel(), board->hasGameClockLabel());
    if (m_services.boardControls) m_services.boardControls->closeEditor();
    placeBoardPanels(m_sb.showGameClockControls() && !m_whiteLabelUserInterfaceIsShown);
    if (board) {
        if (redraw) {
            board->updateDisplay(false);
            board->updateScoreboardImage();
        } else {
            board->updateDisplay(updateDisplay);
        }
    }
    emit boardPlacementChanged();
    // What changed in the editor reaches the remote, which was not told meanwhile.
    if (m_services.remoteSync) m_services.remoteSync->syncDataToRemoteScoreboard();
}

void MainViewController::applyEditedGameClock(TQTimerLabel& clock, bool boardHasGameClock) {
    const TQTimerType type = m_sb.gameClockCountsUp() ? TQTimerType::Stopwatch : TQTimerType::Countdown;
    // A clock that ran while the editor was open keeps the time it counted meanwhile;
    // only a time the user set in the editor replaces it. A new direction goes on from
    // the time the clock shows.
    const bool timeSet = !m_gameClockAtEditorOpening || m_sb.gameClockTime() != *m_gameClockAtEditorOpening;
    m_gameClockAtEditorOpening.reset();
    const double time = timeSet ? m_sb.gameClockTime() : std::max(0.0, clock.getTimeRemaining());
    clock.setTimerType(type);
    // The time is what the clock shows now, not a new length that the time it already
    // counted would still be taken from; the board's refresh reads it from the store,
    // and a board rebuilt next starts from it.
    clock.setTimeRemaining(time);
    if (boardHasGameClock) m_sb.setGameClockTime(time);
}

void MainViewController::boardEditorStyleDidChange() {
    stopGameClockTimer(false);
    // The panels follow the new board through its change notification.
    if (m_session) m_session->scoreboardStyleChanged();
    handBoardToBasketballControls();
    emit boardPlacementChanged();  // the new board may stand elsewhere
}

void MainViewController::boardEditorDidSelectCancel() {
    m_gameClockAtEditorOpening.reset();
    if (m_services.boardControls) m_services.boardControls->closeEditor();
}

void MainViewController::placeBoardPanels(bool gameClockControls) {
    const SBStyle style = m_sb.style();
    showGameClockControls(gameClockControls);
    showNineBallControls(VDUtils::hasNineBallControls(style));
    showHockeyControls(VDUtils::hasHockeyControls(style));
}

void MainViewController::showGameClockControls(bool show) {
    BoardControlsHost* host = m_services.boardControls;
    if (!host) return;
    if (show && m_sb.showGameClockControls() && !VDUtils::hasHockeyControls(m_sb.style()))
        host->placePanel(BoardPanel::GameClock);
    else if (host->placedPanel() == BoardPanel::GameClock)
        host->removePanel();
}

void MainViewController::showHockeyControls(bool show) {
    BoardControlsHost* host = m_services.boardControls;
    if (!host) return;
    if (show && m_sb.showGameClockControls() && VDUtils::hasHockeyControls(m_sb.style()))
        host->placePanel(BoardPanel::Hockey);
    else if (host->placedPanel() == BoardPanel::Hockey)
        host->removePanel();
}

void MainViewController::showNineBallControls(bool show) {
    BoardControlsHost* host = m_services.boardControls;
    if (!host) return;
    if (show)
        host->placePanel(BoardPanel::NineBall);
    else if (host->placedPanel() == BoardPanel::NineBall)
        host->removePanel();
}

bool MainViewController::gameClockIsRunning() const {
    return m_services.boardControls && m_services.boardControls->gameClockPanelIsRunning();
}

void MainViewController::toggleGameClock() {
    if (m_services.boardControls) m_services.boardControls->toggleGameClockPanel();
}

void MainViewController::stopGameClockTimer(bool hide) {
    if (!m_sb.showGameClock()) return;
    // The clock stands where it is, as a pause leaves it, and the store keeps that
    // time for a board built later: only the user's reset sets it back.
    if (ScoreboardBase* board = scoreboard(); board && board->hasGameClockLabel()) {
        board->gameClockLabel().pause();
        m_sb.setGameClockTime(board->gameClockLabel().getTimeRemaining());
    }
    if (m_services.boardControls) m_services.boardControls->showGameClockPanelStopped();
    if (BasketballControlsHost* host = basketballControls()) host->gameClockStopped();
    if (hide) showGameClockControls(false);
}
