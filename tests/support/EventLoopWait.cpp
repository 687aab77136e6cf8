/*
 * Runs the GUI thread's events in short slices until a condition holds or a steady-clock deadline
 * passes.
 */
#include "support/EventLoopWait.h"

#include <QCoreApplication>

#include <thread>

namespace event_loop {

// done is checked before the deadline, so an already true condition returns true even for zero
// seconds; each round processes events for up to 5 ms, then sleeps 1 ms.
bool runUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void runFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    // The hour is only a ceiling; the condition ends the wait once time has passed.
    runUntil([&] { return std::chrono::steady_clock::now() >= end; }, 3600.0);
}

}  // namespace event_loop
