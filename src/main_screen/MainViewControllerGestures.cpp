// Taps, swipes and long presses on the camera picture: the score, the
// controls, the board editor, the photo button's options and the focus lock.
#include "main_screen/MainViewController.h"

#include "app/Settings.h"
#include "app/TQAlert.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"

void MainViewController::handleLongPressOnButton() {
    // The stored option is passed on as a plain int, so the same dispatcher serves the photo
    // button and the screen taps.
    handleGestureOption(int(m_settings.photoButtonLongPress()));
}

void MainViewController::handleTwoFingerTap() {
    handleGestureOption(int(m_settings.screenTwoFingerTap()));
}

void MainViewController::handleThreeFingerTap() {
    handleGestureOption(int(m_settings.screenThreeFingerTap()));
}

QRectF MainViewController::boardTapArea() const {
    // An empty area means there is no board or it is hidden, and then no tap or long press is
    // treated as a board tap.
    const QRectF area = boardArea();
    if (area.isEmpty()) return {};
    // The area grows by kBoardTapMargin above and below, but not sideways, so taps just over or
    // under the board still count as board taps.
    return area.adjusted(0, -kBoardTapMargin, 0, kBoardTapMargin);
}

void MainViewController::handleSingleTap(QPointF point) {
    if (screenDimmingIsOn()) {  // the tap only brings the picture back
        turnOffScreenDimming();
        return;
    }
    // The basketball controls record every score they give for the box score; a tap would not.
    if (m_whiteLabelUserInterfaceIsShown) return;
    const QRectF area = boardTapArea();
    ScoreboardBase* board = scoreboard();
    if (!board || area.isEmpty() || !area.contains(point)) return;
    // The left half of the tap area scores for away. The exact centre and anything to its right
    // score for home. For example, in an area from x 100 to 300, a tap at 199 gives away +1 and a
    // tap at 200 gives home +1.
    if (point.x() < area.center().x()) setAwayScore(board->awayScore() + 1);
    else setHomeScore(board->homeScore() + 1);
}

namespace {
void swipe(MainViewController& screen, ScoreboardBase* board, const SBStorage& sb, bool up, QPointF point,
           double screenWidth) {
    // The side is taken from the whole screen width, not the board: a point at exactly half the
    // width counts as home.
    const bool home = point.x() >= screenWidth / 2;
    // Tennis boards that keep tennis scoring step through their own score sequence, which the
    // board itself advances, so the plain plus or minus one below does not apply to them.
    if (sb.style() == SBStyle::Tennisboard && sb.tennisScoring()) {
        board->changeScore(up, home);
        return;
    }
    // A swipe down at a score of 0 asks for -1, which setHomeScore and setAwayScore ignore, so
    // scores never go below zero.
    const int64_t step = up ? 1 : -1;
    if (home) screen.setHomeScore(board->homeScore() + step);
    else screen.setAwayScore(board->awayScore() + step);
}
}  // namespace

void MainViewController::handleSwipeUp(QPointF point, double screenWidth) {
    // Swipes do nothing while the board is absent or hidden, or while the basketball controls are
    // shown, matching the single tap.
    if (boardArea().isEmpty() || m_whiteLabelUserInterfaceIsShown) return;
    swipe(*this, scoreboard(), m_sb, true, point, screenWidth);
}

void MainViewController::handleSwipeDown(QPointF point, double screenWidth) {
    if (boardArea().isEmpty() || m_whiteLabelUserInterfaceIsShown) return;
    swipe(*this, scoreboard(), m_sb, false, point, screenWidth);
}

void MainViewController::handleSwipeLeft() {
    // A left swipe only brings the controls back; it never hides them.
    if (m_topbarHidden) setControlViewsHidden(false);
}

void MainViewController::handleSwipeRight() {
    // A right swipe hides the controls only when the setting allows hiding them with a remote
    // connected.
    if (m_settings.hideControlsWhenConnectedToRemote()) setControlViewsHidden(true);
}

void MainViewController::handleLongPress(QPointF point, bool onPhotoButton) {
    // The board area takes priority over the photo button, and the focus lock is used only when
    // the press is on neither.
    const QRectF area = boardTapArea();
    if (!area.isEmpty() && area.contains(point)) showEditScoreboardSettings();
    else if (onPhotoButton) handleLongPressOnButton();
    else liveSession().toggleFocusLockAtPoint(point);
}

void MainViewController::setHomeScore(int64_t score) {
    ScoreboardBase* board = scoreboard();
    // A negative score or a missing board is ignored before anything changes, so the remote is
    // never told about a score that was not applied.
    if (score < 0 || !board) return;
    board->setHomeScore(score);
    board->updateScoreboard();
    // The next picture recorded already shows the new score.
    board->displayPendingRender(true);
    sendStatus(RemoteStatusCode::HomeScore, score);
}

void MainViewController::setAwayScore(int64_t score) {
    ScoreboardBase* board = scoreboard();
    if (score < 0 || !board) return;
    board->setAwayScore(score);
    board->updateScoreboard();
    board->displayPendingRender(true);
    sendStatus(RemoteStatusCode::AwayScore, score);
}

void MainViewController::focusModeHasChanged(const QString& lockStatus) {
    // The status text is shown as a title toast as it arrives.
    TQAlert::makeTitleToast(lockStatus);
    m_cameraButtonImage =
        lockStatus == QLatin1String("Auto Enabled") ? QStringLiteral("Topbar-Camera") : QStringLiteral("Topbar-CameraFocusLock");
    changed();
}
