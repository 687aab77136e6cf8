#pragma once
#include <QRectF>

// The control panels a board style can place in the camera screen's controls container.
enum class BoardPanel { None, GameClock, Hockey, NineBall };

// What the board editor's window tells the camera screen when it ends.
class BoardEditorClient {
public:
    virtual ~BoardEditorClient() = default;
    // The editor has already written the store.
    virtual void boardEditorDidSelectDone(bool redraw, bool updateDisplay) = 0;
    // Sent after Done when the board must be rebuilt for a new style.
    virtual void boardEditorStyleDidChange() = 0;
    virtual void boardEditorDidSelectCancel() = 0;
};

// The board editor's window and the control panels, as the camera screen drives them.
// The screen decides what to show; the host makes the widgets (a layer above this one).
class BoardControlsHost {
public:
    virtual ~BoardControlsHost() = default;
    // Opens the editor anchored at the board's rectangle in the camera screen; a tap
    // outside does not close it. The client outlives the window.
    virtual void openEditor(const QRectF& boardArea, bool connectedToRemote, BoardEditorClient& client) = 0;
    virtual void closeEditor() = 0;
    // A new panel of that kind, given the board, replaces the one shown.
    virtual void placePanel(BoardPanel kind) = 0;
    // The panel shown; None when none is, or when it has gone away.
    virtual BoardPanel placedPanel() const = 0;
    virtual void removePanel() = 0;
    // The game-clock panel's start button shows stopped.
    virtual void showGameClockPanelStopped() = 0;
    // The placed panel's start button for the game clock (the game-clock or
    // hockey panel) is shown and says the clock runs.
    virtual bool gameClockPanelIsRunning() const = 0;
    // Presses that start button, as the user would: the panel pauses (or starts) the clocks.
    virtual void toggleGameClockPanel() = 0;
};
