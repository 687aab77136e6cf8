#pragma once
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Bounds the program's quit and tear-down. Once armed (as a quit begins, and
// again when the event loop has ended), a named thread waits for the
// watchdog's destruction; if the program is still running after the bound —
// a camera or microphone hung in the kernel keeps its queue's last wait from
// returning, or the quit itself never got to end the event loop — it says so
// in the log and ends the process with the status it was armed with. A
// recording is stopped and saved before the event loop ends (the quit waits
// for it), so what was filmed is on disk by then.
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

    // Starts the count, or brings its end forward: of several arms the
    // earliest end holds, with the status given with it. Owning thread only.
    void arm(int status, std::chrono::milliseconds bound = kQuitBound);

private:
    using Clock = std::chrono::steady_clock;
    void watch();

    Exit m_exit;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_armed = false;
    int m_status = 0;
    Clock::time_point m_deadline;
    Clock::duration m_bound{};
    std::thread m_thread;
};
