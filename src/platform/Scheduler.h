#pragma once
#include "platform/Clock.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// Timers on the main run loop. Real code uses QtScheduler; tests drive a
// ManualScheduler from a ManualClock.
class Scheduler {
public:
    using TimerId = uint64_t;
    virtual ~Scheduler() = default;
    // Runs `task` once after `seconds`. Returns an id for cancel(); never 0.
    virtual TimerId after(double seconds, std::function<void()> task) = 0;
    // Runs `task` every `seconds` until cancelled.
    virtual TimerId every(double seconds, std::function<void()> task) = 0;
    virtual void cancel(TimerId id) = 0;
    virtual const Clock& clock() const = 0;

    static Scheduler& main();  // a QtScheduler on the GUI thread
};

// Cancels its timer when destroyed or reset: the usual way to hold a timer.
class ScheduledTimer {
public:
    ScheduledTimer() = default;
    ScheduledTimer(Scheduler& scheduler, Scheduler::TimerId id) : m_scheduler(&scheduler), m_id(id) {}
    ScheduledTimer(ScheduledTimer&& other) noexcept { *this = std::move(other); }
    ScheduledTimer& operator=(ScheduledTimer&& other) noexcept {
        if (this != &other) {
            reset();
            m_scheduler = other.m_scheduler;
            m_id = other.m_id;
            other.m_scheduler = nullptr;
            other.m_id = 0;
        }
        return *this;
    }
    ScheduledTimer(const ScheduledTimer&) = delete;
    ScheduledTimer& operator=(const ScheduledTimer&) = delete;
    ~ScheduledTimer() { reset(); }
    void reset() {
        if (m_scheduler && m_id) m_scheduler->cancel(m_id);
        m_scheduler = nullptr;
        m_id = 0;
    }
    bool isActive() const { return m_id != 0; }
    // For one-shot timers: forget the id once the task ran (it cannot be cancelled any more).
    void release() {
        m_scheduler = nullptr;
        m_id = 0;
    }

private:
    Scheduler* m_scheduler = nullptr;
    Scheduler::TimerId m_id = 0;
};

class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    explicit QtScheduler(QObject* parent = nullptr);
    ~QtScheduler() override;
    TimerId after(double seconds, std::function<void()> task) override;
    TimerId every(double seconds, std::function<void()> task) override;
    void cancel(TimerId id) override;
    const Clock& clock() const override { return SteadyClock::shared(); }

private:
    TimerId start(double seconds, bool repeat, std::function<void()> task);
    std::map<TimerId, QPointer<QObject>> m_timers;
    TimerId m_next = 1;
};

// Timers that fire only when advance() moves the manual clock past them,
// in time order (ties in the order they were made).
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(ManualClock& clock) : m_clock(clock) {}
    TimerId after(double seconds, std::function<void()> task) override;
    TimerId every(double seconds, std::function<void()> task) override;
    void cancel(TimerId id) override;
    const Clock& clock() const override { return m_clock; }

    void advance(double seconds);
    size_t pendingCount() const { return m_timers.size(); }
    // Time until the next timer fires; negative when none is pending.
    double nextDue() const;

private:
    struct Timer {
        double due;
        double interval;  // 0 for one-shot
        std::shared_ptr<std::function<void()>> task;
    };
    ManualClock& m_clock;
    std::map<TimerId, Timer> m_timers;
    TimerId m_next = 1;
};
