#pragma once
#include <QString>
#include <functional>

class ScoreboardBase;

// What the camera is doing, as the basketball controls' live button shows it.
struct BasketballCameraStatus {
    bool streaming = false;   // the stream is up
    bool connecting = false;  // a stream is being connected (or reconnected)
    bool recording = false;   // a recording to the device runs or is paused
    friend bool operator==(const BasketballCameraStatus&, const BasketballCameraStatus&) = default;
};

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
    // The screen stopped the board's game clock (and set it back), as at every end of a recording.
    virtual void gameClockStopped() = 0;
    // The camera's stream or recording changed.
    virtual void cameraStatusChanged(const BasketballCameraStatus& status) = 0;
    // Before a quit: a running game is ended as its end button ends it; `askFirst`
    // when the user quit. Runs `done` once that was sent, or after its bound.
    virtual void finishGameBeforeQuit(bool /*askFirst*/, std::function<void()> done) { done(); }
};
