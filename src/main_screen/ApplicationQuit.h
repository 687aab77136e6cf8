#pragma once
#include "platform/UnblockedModality.h"

#include <QObject>
#include <functional>

class AppDelegate;
class MainWindow;
class QuitSignals;
class QuitWatchdog;

// The program's one way to end. The camera window's close box, Ctrl+Q (which
// closes that window, from any of the program's windows), SIGTERM and SIGINT
// and the end of the desktop session all come here. The application delegate
// stops and saves a recording and ends a broadcast, each wait bounded; then
// every other window is closed by the program (each keeps what it can, none
// can keep the program running), the camera window closes and the event loop
// ends. The watchdog is armed as the quit begins, with the quit's whole bound,
// so the process ends even when something on the way never returns.
// The program's questions and dialogs never block the camera window (see
// UnblockedModality): every quit request first answers the open ones as
// the user would leave them without losing anything, and goes on.
//
// GUI thread. main() owns it; the delegate, window and watchdog outlive it.
class ApplicationQuit final : public QObject {
    Q_OBJECT
public:
    // The longest a quit waits for a save under way.
    static constexpr double kMaxWaitSeconds = 60.0;
    using ExitLoop = std::function<void(int status)>;

    // `exitLoop` ends the event loop; QCoreApplication::exit unless given.
    ApplicationQuit(AppDelegate& delegate, MainWindow& window, QuitWatchdog& watchdog, ExitLoop exitLoop = {});

    // SIGTERM and SIGINT, and the session's end, quit too.
    void follow(QuitSignals& quitSignals);
    // Every quit request. One asked again while waiting only answers the
    // questions opened meanwhile (the quit's own among them).
    void quit();

signals:
    // The waits are over and the windows are about to close: a window that
    // would ask before closing keeps what it can now, without asking.
    void leaving();

private:
    void leave();

    AppDelegate& m_delegate;
    MainWindow& m_window;
    QuitWatchdog& m_watchdog;
    ExitLoop m_exitLoop;
    UnblockedModality m_modality;
};
