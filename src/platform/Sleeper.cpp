/*
 * Implements the real sleeper, which waits on a condition variable that the stop token can wake,
 * and the test sleeper, which records each wait and advances its clock instead of waiting.
 */
#include "platform/Sleeper.h"

#include <chrono>
#include <condition_variable>

bool ThreadSleeper::sleepFor(double seconds, std::stop_token stop) {
    if (stop.stop_requested()) return false;
    if (seconds <= 0) return true;
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The predicate is always false, so the wait ends only on timeout or a stop request; true
    // means the full time passed with no stop.
    return !wake.wait_until(lock, stop, until, [] { return false; }) && !stop.stop_requested();
}

ThreadSleeper& ThreadSleeper::shared() {
    static ThreadSleeper sleeper;
    return sleeper;
}

bool ManualSleeper::sleepFor(double seconds, std::stop_token stop) {
    std::lock_guard lock(m_mutex);
    if (stop.stop_requested()) return false;
    m_waits.push_back(seconds);
    // Zero and negative waits are recorded but leave the clock unchanged.
    if (seconds > 0) m_clock.advance(seconds);
    return true;
}

std::vector<double> ManualSleeper::waits() const {
    std::lock_guard lock(m_mutex);
    return m_waits;
}
