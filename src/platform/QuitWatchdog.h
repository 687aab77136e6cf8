#pragma once
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Bounds the program's tear-down. Once armed (when the event loop has ended),
// a named thread waits for the watchdog's destruction; if the tear-down is
// still running after the bound — a camera or microphone hung in the kernel
// keeps its queue's last wait from returning — it says so in the log and ends
// the process with the status it was armed with. A recording is stopped and
// saved before the event loop ends (the quit waits for it), so what was
// filmed is on disk by then.
//
// Declared first in main(), so that it is destroyed last; lives on the thread
// that made it.
class QuitWatchdog {
public:
    static constexpr std::chrono::seconds kQuitBound{10};
    using Exit = std::function<void(int status)>;

    // `exit` ends the process; tests give their own.
    explicit QuitWatchdog(Exit exit = {});
    ~QuitWatchdog();
    QuitWatchdog(const QuitWatchdog&) = delete;
    QuitWatchdog& operator=(const QuitWatchdog&) = delete;

    // Starts the count; at most once.
    void arm(int status, std::chrono::milliseconds bound = kQuitBound);

private:
    void watch(int status, std::chrono::milliseconds bound);

    Exit m_exit;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};
