#pragma once
#include <cstdint>
#include <optional>

// How a clock counts.
enum class TQTimerType : int {
    Stopwatch = 0,  // counts up
    Countdown = 1,  // counts down to zero and stops there
};

// A stored or received number becomes a timer type only when it names one.
inline std::optional<TQTimerType> timerTypeFromValue(int64_t value) {
    switch (value) {
    case 0: return TQTimerType::Stopwatch;
    case 1: return TQTimerType::Countdown;
    default: return std::nullopt;
    }
}
