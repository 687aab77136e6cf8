#pragma once
#include "platform/Clock.h"

#include <mutex>
#include <stop_token>
#include <vector>

// Waits on a background thread that paces its own work (a movie played at its
// own speed, a display-link stand-in). Real code uses ThreadSleeper; tests use
// a ManualSleeper, which moves a ManualClock instead of waiting, so a paced
// loop runs at once and its waits can be read back.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    // The clock the waits are measured on.
    virtual const Clock& clock() const = 0;
    // Waits `seconds` on the calling thread. False when `stop` was requested
    // first (the wait then ends early).
    virtual bool sleepFor(double seconds, std::stop_token stop = {}) = 0;
};

// Sleeps for real on SteadyClock::shared(); a stop request wakes it.
class ThreadSleeper final : public Sleeper {
public:
    const Clock& clock() const override { return SteadyClock::shared(); }
    bool sleepFor(double seconds, std::stop_token stop = {}) override;
    static ThreadSleeper& shared();
};

// Advances the clock by each wait at once and remembers the waits. Any thread;
// the clock itself is read without a lock, so one thread at a time sleeps and
// reads it.
class ManualSleeper final : public Sleeper {
public:
    explicit ManualSleeper(ManualClock& clock) : m_clock(clock) {}
    const Clock& clock() const override { return m_clock; }
    bool sleepFor(double seconds, std::stop_token stop = {}) override;
    // Every wait asked for, in seconds, in order.
    std::vector<double> waits() const;

private:
    ManualClock& m_clock;
    mutable std::mutex m_mutex;
    std::vector<double> m_waits;
};
