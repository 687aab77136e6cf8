#include "scoreboard/ClockCore.h"

#include <algorithm>
#include <cmath>

namespace {
// Tick moments carry floating-point noise; a countdown that is a microsecond short
// of its length has ended rather than waiting a whole tick more.
constexpr double kEndTolerance = 1e-6;
}  // namespace

ClockCore::ClockCore(const Clock& clock, TQTimerType type) : m_clock(clock), m_type(type) {}

double ClockCore::getTimeCounted() const {
    if (!m_start) return 0;
    const double until = m_paused ? *m_paused : now();
    return until - *m_start;
}

double ClockCore::getTimeRemaining() const {
    return isCountdown() ? m_timeUserValue - getTimeCounted() : getTimeCounted();
}

double ClockCore::getCurrentTime() const { return isCountdown() ? m_timeUserValue : getTimeCounted(); }

ClockCore::Reading ClockCore::read() const {
    if (!isCountdown()) {
        // Counted time, so a paused stopwatch keeps showing the time at its pause.
        const double counted = getTimeCounted();
        return Reading{counted, counted, false};
    }
    if (m_counting && m_start) {
        const double left = m_timeUserValue - (now() - *m_start);
        if (left <= kEndTolerance) return Reading{0, left, true};
        return Reading{left, left, false};
    }
    // A paused countdown shows the time left at its pause, so a refresh in a pause
    // (new format, new length) never shows a time the clock will not resume from.
    return Reading{std::max(0.0, getTimeRemaining()), std::nullopt, false};
}

void ClockCore::endCountdown() {
    m_counting = false;
    m_paused = now();
    m_start.reset();
}

void ClockCore::start() {
    const double t = now();
    if (!m_start) {
        m_start = t;
        if (!isCountdown() && m_timeUserValue > 0) m_start = t - m_timeUserValue;
        // A pause without a start moment is the end of a finished countdown. Nothing is
        // counted any more, so starting it again runs its whole length once more (an
        // expired shot clock started with the game clock begins a new period) instead
        // of resuming from a stale end moment.
        m_paused.reset();
    } else if (m_paused) {
        m_start = t - (*m_paused - *m_start);
        m_paused.reset();
    }
    m_counting = true;
}

bool ClockCore::pause() {
    if (!m_counting) return false;
    m_counting = false;
    m_paused = now();
    return true;
}

void ClockCore::reset() {
    m_paused.reset();
    if (!isCountdown()) m_timeUserValue = 0;
    if (m_counting) m_start = now();
    else m_start.reset();
}

bool ClockCore::resetToTime(double seconds) {
    if (!std::isfinite(seconds)) return false;
    m_counting = false;
    m_paused.reset();
    m_start.reset();
    m_timeUserValue = std::max(seconds, 0.0);
    return setCurrentTime(isCountdown() ? seconds : 0.0);
}

bool ClockCore::setCurrentTime(double seconds) {
    if (!isCountdown()) return setStopWatchTime(seconds);
    // A countdown's length; time already counted still counts against it.
    return setTimeUserValue(seconds);
}

bool ClockCore::setStopWatchTime(double seconds) {
    if (!std::isfinite(seconds)) return false;
    const double t = now();
    m_timeUserValue = std::max(seconds, 0.0);
    m_start = t - m_timeUserValue;
    if (m_counting) m_paused.reset();
    else m_paused = t;
    return true;
}

bool ClockCore::addTimeCountedByTime(double seconds) {
    if (!std::isfinite(seconds)) return false;
    return setTimeRemaining(getTimeRemaining() + seconds);
}

bool ClockCore::setTimeRemaining(double seconds) {
    if (!std::isfinite(seconds)) return false;
    // Counting restarts from now with the time as the new length or preset, so time
    // counted before cannot be taken off it again.
    if (m_paused) m_paused = m_start = now();
    else if (m_counting) m_start = now();
    return setCurrentTime(seconds);
}

bool ClockCore::setTimeUserValue(double seconds) {
    if (!std::isfinite(seconds)) return false;
    m_timeUserValue = std::max(seconds, 0.0);
    return true;
}
