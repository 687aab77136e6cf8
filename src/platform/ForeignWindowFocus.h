#pragma once

class QWidget;

// Another program's window (the desktop's file chooser) closed over one of
// ours, and nothing here saw it go: the window system may leave the keyboard
// on no window or give it to another. `window` takes it, as from a window of
// ours that closed. GUI thread.
void takeKeyboardAfterForeignWindow(QWidget& window);
