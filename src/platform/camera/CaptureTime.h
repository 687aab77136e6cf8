#pragma once
#include <cstdint>
#include <stop_token>

// Media time for capture threads: microseconds on SteadyClock::shared(), and an
// interruptible wait so stopping a source never sleeps out a frame period.
namespace CaptureTime {
int64_t nowUs();
// Waits until nowUs() reaches targetUs. False when a stop was requested first.
bool sleepUntil(std::stop_token stop, int64_t targetUs);
bool sleepFor(std::stop_token stop, int64_t durationUs);
}  // namespace CaptureTime
