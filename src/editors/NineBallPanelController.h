#pragma once
#include "platform/LifetimeGuard.h"
#include "platform/NotificationCenter.h"

#include <array>
#include <functional>

class SBStorage;
class ScoreboardBase;

// The nine-ball strip without its widgets: one button per ball and a possession button.
// The rack and possession live in the board store, so a new panel or a rebuilt board
// shows the same game. The buttons' looks are taken from the store only when the panel
// is made and when the rack is filled again; a change from elsewhere shows on the board
// at once and on the buttons from then on.
// Main thread only; the store and centre outlive the panel.
class NineBallPanelController {
public:
    static constexpr int kBallCount = 9;
    static constexpr int64_t kFullRack = 511;  // one bit per ball, ball n at bit n-1
    static constexpr double kOnTableAlpha = 1.0;
    static constexpr double kPocketedAlpha = 0.3;

    NineBallPanelController(SBStorage& storage, NotificationCenter& center);
    NineBallPanelController(const NineBallPanelController&) = delete;
    NineBallPanelController& operator=(const NineBallPanelController&) = delete;

    // The board the panel redraws (not owned: a board that goes away reads as none).
    void setScoreboard(ScoreboardBase* board);
    ScoreboardBase* scoreboard() const { return m_boardAlive.expired() ? nullptr : m_board; }

    // Called after the buttons' looks changed.
    void setOnChanged(std::function<void()> handler) { m_onChanged = std::move(handler); }

    // Ball n (1 to 9) goes off the table or back; any other number is refused.
    void toggleBall(int ball);
    void togglePossession();
    // All nine balls back on the table.
    void showAllBalls();

    // The look of ball n's button (1 to 9); 0 for any other number.
    double ballAlpha(int ball) const;
    // The possession button is selected while the home team has the ball.
    bool possessionSelected() const { return m_possessionSelected; }

private:
    static bool isBall(int ball) { return ball >= 1 && ball <= kBallCount; }
    void refreshButtons();
    void changed();

    SBStorage& m_sb;
    ScoreboardBase* m_board = nullptr;
    LifetimeGuard::Token m_boardAlive;
    std::array<double, kBallCount> m_alpha{};
    bool m_possessionSelected = false;
    std::function<void()> m_onChanged;
    NotificationObservation m_boardChanged;
};
