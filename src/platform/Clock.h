#pragma once
#include <QElapsedTimer>

// Monotonic time in seconds. Game clocks and media time stamps use this, never
// the wall clock, so changing the system time cannot make a running clock jump.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

class SteadyClock final : public Clock {
public:
    SteadyClock() { m_timer.start(); }
    double now() const override { return static_cast<double>(m_timer.nsecsElapsed()) / 1e9; }
    static SteadyClock& shared();

private:
    QElapsedTimer m_timer;
};

// A clock that moves only when told to (tests).
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1000.0) : m_now(start) {}
    double now() const override { return m_now; }
    void advance(double seconds) { m_now += seconds; }
    void set(double seconds) { m_now = seconds; }

private:
    double m_now;
};
