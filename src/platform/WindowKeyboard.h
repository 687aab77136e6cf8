#pragma once

class QWidget;

// The keyboard for a window the program opens, with or without a window
// manager. GUI thread.
class WindowKeyboard {
public:
    // Raises the shown top-level `window` and gives it the keyboard. Asked
    // before the window is on the screen, the window system may let the
    // request go (a bare X server does for a window with a web view): it is
    // asked again as the window first appears, unless the keyboard has gone
    // to another window meanwhile (a question opened over it) or the
    // program has opened another window for the keyboard since.
    static void takeAsItOpens(QWidget& window);
};
