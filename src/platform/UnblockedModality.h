#pragma once
#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;
class QWindow;

// The program's modal windows (questions, file dialogs, lists, crop windows)
// without Qt's window modality. Qt drops the window manager's close of a
// window that a modal window blocks, and the application shortcuts it owns,
// so the camera window's close box and Ctrl+Q would be lost while any
// question is open. Here a modal window, as it is shown, becomes an ordinary
// one, and the windows Qt would have blocked (its parent windows, or every
// other window for an application-modal one) keep their frame but their
// widgets are disabled until it closes; the keyboard focus they had comes
// back. The widgets on the way to a question from inside a window stay
// enabled, yet take no input either: only the quit (an application-wide
// shortcut, and the close of the window named at construction) passes. Their
// close boxes stay ignored as under Qt's modality, except that window's, whose
// close must always be heard.
//
// The keyboard follows the windows as with a desktop's modal windows, with or
// without a window manager: a modal window takes it as it opens; a click on a
// window it holds (or that window's activation any other way, its frame, the
// task switcher) brings the modal window forward, raised over it, with the
// keyboard; and any window that closes with it, or as the user's click on it
// closes it (the window system may not have said yet that the click gave it
// the keyboard, as without a window manager), gives it back to the window
// that had it when it opened.
//
// GUI thread. Installed on the application while it lives.
class UnblockedModality final : public QObject {
public:
    explicit UnblockedModality(QWidget& alwaysClosable);
    ~UnblockedModality() override;
    UnblockedModality(const UnblockedModality&) = delete;
    UnblockedModality& operator=(const UnblockedModality&) = delete;

    // Every modal window open, the latest first, answered as the user would
    // leave it without losing anything: a message box by its escape button,
    // any other window closed (a dialog's close is its Cancel).
    void answerOpenWindowsKeeping();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Modal {
        QPointer<QWidget> window;
        Qt::WindowModality modality;
    };
    // A window whose widgets wait for the modal windows over it.
    struct Held {
        QPointer<QWidget> window;
        std::vector<QPointer<QWidget>> disabled;  // its widgets disabled here
        QPointer<QWidget> focus;                  // its focus widget before
        std::vector<QPointer<QWidget>> by;        // the modal windows it waits for
    };

    // The window that had the keyboard as `window` opened.
    struct Opened {
        QPointer<QWidget> window;
        QPointer<QWidget> opener;
    };

    void shown(QWidget& window);
    void noteOpener(QWidget& window);
    // `window` closed with the keyboard: it goes back to the window that had it
    // before, else to the window it was opened over.
    void giveKeyboardBack(QWidget& window);
    void forgetOpener(const QWidget& window);
    // The window that had the keyboard as `window` opened; null if none or unknown.
    QWidget* openerOf(const QWidget& window) const;
    bool hasTheKeyboard(const QWidget& window) const;
    // The user's last press was in `window`, and no window took the keyboard since.
    bool isTheUsersSinceTheirPress(const QWidget& window) const;
    // The held window shown in `window`; null when it waits for nothing.
    QWidget* heldWindowOf(const QWindow* window) const;
    // The modal window the user answers for `window` to work again.
    QWidget* waitedFor(const QWidget& window) const;
    void bringForwardWhatHolds(QWidget& turnedTo);
    void focusWindowChanged(QWindow* focused);
    void hold(QWidget& modal, Qt::WindowModality modality);
    void holdWindow(QWidget& window, QWidget& modal);
    void waitAround(Held& held, QWidget& parent);
    void release(const QWidget* modal);
    bool isHeld(const QWidget* window) const;

    QPointer<QWidget> m_alwaysClosable;
    std::vector<Modal> m_modals;  // in the order they were first shown
    std::vector<Held> m_held;
    std::vector<Opened> m_openers;
    QPointer<QWidget> m_userOn;        // the window the user last pressed in
    QPointer<QWindow> m_focusAtPress;  // the window with the keyboard then, as the window system last said
    QPointer<QWidget> m_handingBackTo;  // the keyboard was sent there, not yet arrived
};
