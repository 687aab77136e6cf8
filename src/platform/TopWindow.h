#pragma once

class QWidget;

// Which window is in front, for alerts and overlays. GUI thread only.
class TopWindow {
public:
    // The window the user is looking at: an open modal dialog, else the
    // active window, else a visible top-level window. Null when none is shown.
    static QWidget* topMost();
    // Where toasts and the activity indicator go: the top-most window, but not
    // a message box (too small to carry an overlay); its owner window instead.
    static QWidget* overlayHost();
    // Where what is shown over `closing` (a message, a toast) goes as that
    // window closes: its nearest owner window still shown, else the top-most
    // other window shown; null when none. Windows within `closing` and
    // `except` (what moves) are never chosen.
    static QWidget* outliving(const QWidget* closing, const QWidget* except = nullptr);
    // Wider than tall. A missing window counts as portrait.
    static bool isLandscape(const QWidget* window);
};
