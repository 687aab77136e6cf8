/*
 * Runs one penalty countdown. ClockCore keeps the time, a scheduled timer calls refresh every 0.1
 * s while it runs, and refresh turns each reading into the button title and calls the handlers.
 * Reset, pause and the end all drop the timer, so no tick reaches a stopped clock.
 */
#include "editors/HockeyPenaltyClock.h"

#include "scoreboard/TQTimerButton.h"

#include <cmath>

HockeyPenaltyClock::HockeyPenaltyClock(Scheduler& scheduler, QString originalTitle)
    : m_scheduler(scheduler),
      m_core(scheduler.clock(), TQTimerType::Countdown),
      m_originalTitle(std::move(originalTitle)),
      m_title(m_originalTitle) {}

void HockeyPenaltyClock::resetToTime(double seconds) {
    // A length that is not finite is ignored, and the clock stays as it was.
    if (!std::isfinite(seconds)) return;
    m_timer.reset();
    m_core.resetToTime(seconds);
    // A length of 0 leaves the penalty unselected, so addTimeCountedByTime refuses changes until a
    // length above 0 is set.
    m_selected = seconds != 0;
    refresh();
}

void HockeyPenaltyClock::addTimeCountedByTime(double seconds) {
    if (!m_selected) return;
    if (m_core.addTimeCountedByTime(seconds)) refresh();
}

void HockeyPenaltyClock::start() {
    if (m_core.timeUserValue() <= 0) return;
    // The tick only refreshes; the end is found when refresh reads it from the core.
    m_timer = ScheduledTimer(m_scheduler, m_scheduler.every(0.1, [this] { refresh(); }));
    m_core.start();
    refresh();
}

void HockeyPenaltyClock::pause() {
    if (!m_core.counting()) return;
    m_timer.reset();
    m_core.pause();
}

void HockeyPenaltyClock::refresh() {
    const ClockCore::Reading reading = m_core.read();
    // At the end the timer is dropped and the core is told before the title is built.
    if (reading.reachedEnd) {
        m_timer.reset();
        m_core.endCountdown();
    }
    const QString title = TQTimerButton::titleForTime(reading.time, m_formatter, m_originalTitle);
    const bool changed = title != m_title;
    m_title = title;
    // Either handler may reset this clock; nothing here is used after them.
    if (changed && m_onTitleChanged) m_onTitleChanged();
    if (reading.reachedEnd && m_onFinished) m_onFinished();
}
