/*
 * Keeps the overlay's text, whether it is hidden, and a fade that is timed by the clock rather
 * than stored as a level. setText changes the state at once and cancels both pending timers.
 * setTextWithAnimation queues a zero-delay step that starts a fade, and opacity() works out the
 * current level from the scheduler's clock on every call. Each timer callback releases its own
 * timer before acting, and changed() follows every change.
 */
#include "live/LiveStreamStatusController.h"

#include <algorithm>

LiveStreamStatusController::LiveStreamStatusController(Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_scheduler(scheduler) {}

void LiveStreamStatusController::setText(const QString& text) {
    m_queued.reset();  // a newer text drops a queued fade
    m_fadeEnd.reset();
    m_fading = false;
    if (text.isNull()) {
        m_hidden = true;
    } else {
        m_text = text;
        m_hidden = false;
    }
    emit changed();
}

void LiveStreamStatusController::setTextWithAnimation(const QString& text, bool hidden) {
    setText(text);
    m_queued = ScheduledTimer(m_scheduler, m_scheduler.after(0.0, [this, text, hidden] {
        m_queued.release();
        // A null text becomes empty here, so cardRect() is empty and nothing is drawn, whereas
        // setText keeps the old text.
        m_text = text.isNull() ? QString("") : text;
        startFade(hidden);
    }));
}

double LiveStreamStatusController::opacity() const {
    const double target = m_hidden ? 0.0 : 1.0;
    if (!m_fading) return target;
    // A fade towards hidden that starts from 1.0 at clock time 10.0 reaches progress 0.25 at
    // 10.25, so opacity is 0.75.
    const double progress = std::clamp((m_scheduler.clock().now() - m_fadeStart) / kFadeSeconds, 0.0, 1.0);
    return m_fadeFrom + (target - m_fadeFrom) * progress;
}

void LiveStreamStatusController::startFade(bool hidden) {
    // This is read before m_hidden changes, so the fade starts from the level shown now.
    m_fadeFrom = opacity();
    m_fadeStart = m_scheduler.clock().now();
    m_hidden = hidden;
    m_fading = true;
    m_fadeEnd = ScheduledTimer(m_scheduler, m_scheduler.after(kFadeSeconds, [this] {
        m_fadeEnd.release();
        finishFade();
    }));
    emit changed();
}

void LiveStreamStatusController::finishFade() {
    m_fading = false;
    emit changed();
}
