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
    if (m_thread.joinable()) return;
    m_thread = std::thread([this, status, bound] { watch(status, bound); });
}

void QuitWatchdog::watch(int status, std::chrono::milliseconds bound) {
    pthread_setname_np(pthread_self(), "vardlo-quit");
    std::unique_lock lock(m_mutex);
    if (m_done.wait_for(lock, bound, [this] { return m_finished; })) return;
    Log::warning("vardlo.quit", QStringLiteral("Quitting took more than %1 s: a camera or microphone is not "
                                               "answering. Leaving without waiting for it.")
                                    .arg(double(bound.count()) / 1000.0));
    m_exit(status);
}
