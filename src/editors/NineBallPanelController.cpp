/*
 * Keeps the nine-ball rack as a bitmask in the board store and mirrors it as one alpha per button.
 * Each action writes the store, has the current board redraw if it is still alive, then calls the
 * change handler so the widget rereads the alphas.
 */
#include "editors/NineBallPanelController.h"

#include "editors/BoardChangeObservation.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"

namespace {
// Ball 3 gives 1 << 2 = 4; callers check the range first, as ball 0 would shift by -1.
int64_t bitOf(int ball) { return int64_t{1} << (ball - 1); }
}  // namespace

NineBallPanelController::NineBallPanelController(SBStorage& storage, NotificationCenter& center) : m_sb(storage) {
    m_boardChanged = observeBoardChanges(center, [this](ScoreboardBase* board) { setScoreboard(board); });
    refreshButtons();
}

void NineBallPanelController::setScoreboard(ScoreboardBase* board) {
    m_board = board;
    // A null board clears the token, so scoreboard() reads as none.
    m_boardAlive = board ? board->lifetimeToken() : LifetimeGuard::Token();
}

void NineBallPanelController::toggleBall(int ball) {
    if (!isBall(ball)) return;
    const int64_t mask = m_sb.nineBallBitmask();
    const bool onTable = (mask & bitOf(ball)) != 0;
    // The alpha follows the state before the flip: a ball that was on the table goes dim.
    m_alpha[static_cast<size_t>(ball - 1)] = onTable ? kPocketedAlpha : kOnTableAlpha;
    m_sb.setNineBallBitmask(onTable ? (mask & ~bitOf(ball)) : (mask | bitOf(ball)));
    if (ScoreboardBase* board = scoreboard()) {
        board->updateDynamicImageView();
        board->updateScoreboard();
    }
    changed();
}

void NineBallPanelController::togglePossession() {
    m_sb.setHomeHasPossession(!m_sb.homeHasPossession());
    m_possessionSelected = m_sb.homeHasPossession();
    if (ScoreboardBase* board = scoreboard()) {
        board->updatePossessionImageView();
        board->updateScoreboard();
    }
    changed();
}

void NineBallPanelController::showAllBalls() {
    m_sb.setNineBallBitmask(kFullRack);
    if (ScoreboardBase* board = scoreboard()) {
        board->updateDynamicImageView();
        board->updateScoreboard();
    }
    // Filling the rack rereads every alpha and the possession state from the store, so buttons
    // that fell behind changes made elsewhere catch up here.
    refreshButtons();
    changed();
}

double NineBallPanelController::ballAlpha(int ball) const {
    return isBall(ball) ? m_alpha[static_cast<size_t>(ball - 1)] : 0.0;
}

void NineBallPanelController::refreshButtons() {
    const int64_t mask = m_sb.nineBallBitmask();
    for (int ball = 1; ball <= kBallCount; ++ball)
        m_alpha[static_cast<size_t>(ball - 1)] = (mask & bitOf(ball)) ? kOnTableAlpha : kPocketedAlpha;
    m_possessionSelected = m_sb.homeHasPossession();
}

void NineBallPanelController::changed() {
    if (m_onChanged) m_onChanged();
}
