#pragma once
#include "platform/Clock.h"
#include "scoreboard/TQTimerType.h"

#include <optional>

// The counting state of a game clock, stopwatch or countdown, on the monotonic clock.
// Moments are seconds of that clock, never wall-clock dates, so changing the system
// time cannot make a running clock jump. It knows nothing of ticking or text: the
// clock label drives it and shows it.
//
// States: stopped (no start moment, no pause), running (counting, start moment),
// paused (start and pause moments), ended countdown (no start moment, the end
// recorded as a pause).
class ClockCore {
public:
    // What a refresh shows.
    struct Reading {
        double time = 0;                   // the time to show, seconds
        std::optional<double> countingTo;  // what the delegate is told, when it is told
        bool reachedEnd = false;           // a running countdown has counted its whole length
    };

    explicit ClockCore(const Clock& clock, TQTimerType type = TQTimerType::Stopwatch);

    TQTimerType timerType() const { return m_type; }
    void setTimerType(TQTimerType type) { m_type = type; }
    bool counting() const { return m_counting; }
    // A countdown's length; a stopwatch's preset. Never negative.
    double timeUserValue() const { return m_timeUserValue; }
    std::optional<double> startCountDate() const { return m_start; }
    std::optional<double> pausedTime() const { return m_paused; }

    double getTimeCounted() const;    // counted seconds, pauses excluded
    double getTimeRemaining() const;  // countdown: length less counted; stopwatch: counted
    double getCurrentTime() const;    // countdown: its length; stopwatch: counted

    Reading read() const;
    // The end of a countdown: stops counting, clears the start and records the moment.
    void endCountdown();

    void start();
    bool pause();  // false when it was not counting
    void stopCounting() { m_counting = false; }
    void reset();
    // Operations taking a time ignore a non-finite one and answer false.
    bool resetToTime(double seconds);
    bool setCurrentTime(double seconds);
    bool setStopWatchTime(double seconds);
    bool addTimeCountedByTime(double seconds);
    // From now on the clock shows `seconds` (countdown: left; stopwatch: counted) and
    // counts on from there, running, paused or stopped as it was.
    bool setTimeRemaining(double seconds);
    bool setTimeUserValue(double seconds);

private:
    double now() const { return m_clock.now(); }
    bool isCountdown() const { return m_type == TQTimerType::Countdown; }

    const Clock& m_clock;
    TQTimerType m_type;
    bool m_counting = false;
    double m_timeUserValue = 0;
    std::optional<double> m_start;
    std::optional<double> m_paused;
};
