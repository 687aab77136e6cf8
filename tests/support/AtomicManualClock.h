#pragma once
// A manual clock that one thread may move while another waits on it (a
// bounded wait on a queue): the wait's bound passes only when the test says.
#include "platform/Clock.h"

#include <atomic>

class AtomicManualClock final : public Clock {
public:
    explicit AtomicManualClock(double start = 1000.0) : m_now(start) {}
    double now() const override { return m_now.load(); }
    void advance(double seconds) { m_now.fetch_add(seconds); }

private:
    std::atomic<double> m_now;
};
