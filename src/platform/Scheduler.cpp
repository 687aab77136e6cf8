/*
 * Implements two timer back ends. QtScheduler wraps each task in a QTimer keyed by an id.
 * ManualScheduler keeps due times on a manual clock and runs tasks only inside advance(). In both,
 * after() and every() hand out ids from m_next starting at 1, and cancel() just forgets an id, so
 * cancelling an unknown or already fired one-shot id does nothing. main() builds one QtScheduler
 * on first use and keeps it for the whole process.
 */
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>

Scheduler& Scheduler::main() {
    static QtScheduler* scheduler = [] {
        auto* s = new QtScheduler();  // lives as long as the process; owned by nobody on purpose
        // Puts the scheduler on the application's thread; without an application object it stays
        // on the thread that first called main().
        if (QCoreApplication::instance()) s->moveToThread(QCoreApplication::instance()->thread());
        return s;
    }();
    return *scheduler;
}

QtScheduler::QtScheduler(QObject* parent) : QObject(parent) {}

QtScheduler::~QtScheduler() {
    for (auto& [id, timer] : m_timers)
        if (timer) delete timer.data();
}

Scheduler::TimerId QtScheduler::start(double seconds, bool repeat, std::function<void()> task) {
    const TimerId id = m_next++;
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeat);
    // Milliseconds are rounded to the nearest value and clamped at 0: 0.25 s gives 250 ms, and a
    // negative delay becomes 0 ms.
    timer->setInterval(std::max(0, static_cast<int>(std::lround(seconds * 1000.0))));
    connect(timer, &QTimer::timeout, this, [this, id, repeat, task = std::move(task)]() {
        // A one-shot entry is dropped before the task runs, and its timer is deleted later because
        // it is still emitting, so a cancel() of this id from inside the task finds nothing.
        if (!repeat) {
            auto it = m_timers.find(id);
            if (it != m_timers.end()) {
                if (it->second) it->second->deleteLater();
                m_timers.erase(it);
            }
        }
        task();
    });
    m_timers[id] = timer;
    timer->start();
    return id;
}

Scheduler::TimerId QtScheduler::after(double seconds, std::function<void()> task) {
    return start(seconds, false, std::move(task));
}

Scheduler::TimerId QtScheduler::every(double seconds, std::function<void()> task) {
    return start(seconds, true, std::move(task));
}

void QtScheduler::cancel(TimerId id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    // The QPointer is null once the timer object is gone; then only the map entry is erased.
    if (auto* timer = qobject_cast<QTimer*>(it->second.data())) {
        timer->stop();
        timer->deleteLater();
    }
    m_timers.erase(it);
}

Scheduler::TimerId ManualScheduler::after(double seconds, std::function<void()> task) {
    const TimerId id = m_next++;
    m_timers[id] = Timer{m_clock.now() + std::max(0.0, seconds), 0.0, std::make_shared<std::function<void()>>(std::move(task))};
    return id;
}

Scheduler::TimerId ManualScheduler::every(double seconds, std::function<void()> task) {
    const TimerId id = m_next++;
    // A zero interval would mark a one-shot and would never move due forward, so the period is at
    // least one microsecond.
    const double interval = std::max(1e-6, seconds);
    m_timers[id] = Timer{m_clock.now() + interval, interval, std::make_shared<std::function<void()>>(std::move(task))};
    return id;
}

void ManualScheduler::cancel(TimerId id) {
    m_timers.erase(id);
}

double ManualScheduler::nextDue() const {
    if (m_timers.empty()) return -1.0;
    double best = m_timers.begin()->second.due;
    for (const auto& [id, t] : m_timers) best = std::min(best, t.due);
    // The result is relative to now: timers due at 12 and 11.5 with the clock at 10 give 1.5.
    return best - m_clock.now();
}

void ManualScheduler::advance(double seconds) {
    const double target = m_clock.now() + seconds;
    for (;;) {
        // Earliest due timer at or before the target; ties go to the older id.
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
            if (it->second.due <= target + 1e-9 && (next == m_timers.end() || it->second.due < next->second.due)) next = it;
        if (next == m_timers.end()) break;
        const TimerId id = next->first;
        // Copied before the entry may be erased or moved on; the shared task stays alive even if
        // the task cancels its own id.
        Timer timer = next->second;
        if (timer.due > m_clock.now()) m_clock.set(timer.due);
        // A repeating timer is moved on before it runs, and the scan restarts each pass: every(1)
        // at 0 with advance(3.5) fires at 1, 2 and 3, then the clock ends at 3.5.
        if (timer.interval > 0) next->second.due += timer.interval;
        else m_timers.erase(next);
        (*timer.task)();
        (void)id;
    }
    if (target > m_clock.now()) m_clock.set(target);
}
