/*
 * arm keeps the earliest deadline under the mutex and starts one watching thread. That thread
 * sleeps until the deadline, or until the destructor sets m_finished. On timeout it logs and calls
 * the exit function with the armed status.
 */
#include "platform/QuitWatchdog.h"

#include "platform/Log.h"

#include <cstdlib>
#include <pthread.h>

QuitWatchdog::QuitWatchdog(Exit exit)
    : m_exit(exit ? std::move(exit) : Exit([](int status) { std::_Exit(status); })) {}

QuitWatchdog::~QuitWatchdog() {
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void QuitWatchdog::arm(int status, std::chrono::milliseconds bound) {
    const Clock::time_point deadline = Clock::now() + bound;
    {
        std::lock_guard lock(m_mutex);
        // For example, an arm at now+10 s followed by one at now+2 s replaces the deadline and
        // status; an arm at now+30 s changes nothing.
        if (m_armed && m_deadline <= deadline) return;
        m_armed = true;
        m_status = status;
        m_deadline = deadline;
        m_bound = bound;
    }
    m_done.notify_all();
    // Only the first arm starts the thread; later ones just wake it to re-read the deadline.
    if (!m_thread.joinable()) m_thread = std::thread([this] { watch(); });
}

void QuitWatchdog::watch() {
    pthread_setname_np(pthread_self(), "vardlo-quit");
    std::unique_lock lock(m_mutex);
    // An arm with an earlier end wakes the wait, which then waits for that end.
    while (!m_finished && Clock::now() < m_deadline) m_done.wait_until(lock, m_deadline);
    if (m_finished) return;
    const double seconds = std::chrono::duration<double>(m_bound).count();
    const int status = m_status;
    // Released before logging and exiting, so if a test's exit function returns, the destructor
    // can still take the mutex.
    lock.unlock();
    Log::warning("vardlo.quit", QStringLiteral("Quitting took more than %1 s: a camera or microphone is not "
                                               "answering, or the quit's own wait never ended. Leaving without "
                                               "waiting for it.")
                                    .arg(seconds));
    m_exit(status);
}
