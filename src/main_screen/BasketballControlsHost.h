#pragma once
#include <QString>

class ScoreboardBase;

// The partner basketball controls laid over the camera screen in place of its
// own controls. The camera screen decides when they show and what they are
// told; the host (a layer above this one) makes the controller and its widget
// on first use and places the widget in the camera screen's controls container.
// GUI thread.
class BasketballControlsHost {
public:
    virtual ~BasketballControlsHost() = default;
    // The board the controls drive. The first call makes the controls (their load
    // forces the edition's board and streaming settings); called again for every new board.
    virtual void setScoreboard(ScoreboardBase* board) = 0;
    // Shows or hides the controls (and with them the set-up wizard, which they own).
    virtual void showControls(bool show) = 0;
    // The two team names the controls' labels show.
    virtual void setTeamLabels(const QString& home, const QString& away) = 0;
    // Hides (or shows again) the game clock's buttons.
    virtual void hideClockViews(bool hidden) = 0;
    // Back from the background (or from sleep) in this edition: offers to restart the stream.
    virtual void resumeFromBackground() = 0;
};
