/*
 * Media time for capture threads in whole microseconds, plus waits that a stop request ends early.
 */
#include "platform/camera/CaptureTime.h"

#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

// Seconds are scaled and rounded, so 1.5 s gives 1500000.
int64_t CaptureTime::nowUs() { return std::llround(SteadyClock::shared().now() * 1e6); }

bool CaptureTime::sleepUntil(std::stop_token stop, int64_t targetUs) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    for (;;) {
        if (stop.stop_requested()) return false;
        const int64_t remaining = targetUs - nowUs();
        if (remaining <= 0) return true;
        // The predicate is always false, so the wait ends only on timeout or stop; the loop then
        // rechecks both.
        wake.wait_for(lock, stop, std::chrono::microseconds(remaining), [] { return false; });
    }
}

bool CaptureTime::sleepFor(std::stop_token stop, int64_t durationUs) {
    return sleepUntil(stop, nowUs() + durationUs);
}
