/*
 * Holds a logind delay inhibitor while asked to, and turns PrepareForSleep into a deadline for
 * background tasks. setHoldsSleepDelay records the wish and takes or drops the inhibitor.
 * onPrepareForSleep(true) sets m_deadline from logind's maximum delay (zero without an inhibitor),
 * emits goingToSleep and arms a single-shot timer that calls every task's expiration handler
 * shortly before that deadline. On wake the deadline is cleared and the inhibitor taken again.
 * Ending the last task stops the timer and, while a sleep is pending, closes the inhibitor so the
 * machine can go.
 */
#include "platform/SleepMonitor.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QVariant>
#include <cmath>
#include <limits>

namespace {
constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
// Run the expiration a little before logind stops waiting for us.
constexpr double kExpiryMargin = 0.5;
}  // namespace

SleepMonitor::SleepMonitor(QObject* parent) : QObject(parent) {
    m_expiry.setSingleShot(true);
    connect(&m_expiry, &QTimer::timeout, this, [this] {
        auto tasks = m_tasks;  // handlers may end their task
        for (auto& [id, handler] : tasks)
            if (handler) handler();
    });
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    // m_available stays false without a system bus or when the signal cannot be connected;
    // takeInhibitor then does nothing.
    m_available = bus.connect(kService, kPath, kManager, "PrepareForSleep", this, SLOT(onPrepareForSleep(bool)));
}

SleepMonitor::~SleepMonitor() = default;

double SleepMonitor::inhibitDelayMaxSeconds() const {
    QDBusInterface manager(kService, kPath, kManager, QDBusConnection::systemBus());
    const QVariant usec = manager.property("InhibitDelayMaxUSec");
    bool ok = false;
    const double value = usec.toDouble(&ok);
    // The property is in microseconds: 5,000,000 gives 5.0 seconds. An unreadable or non-positive
    // value gives 5 seconds.
    return ok && value > 0 ? value / 1e6 : 5.0;  // logind's own default
}

void SleepMonitor::takeInhibitor() {
    // At most one inhibitor is held, and only while a delay is wanted and logind is reachable.
    if (!m_available || !m_wantsDelay || m_inhibitor.isValid()) return;
    QDBusInterface manager(kService, kPath, kManager, QDBusConnection::systemBus());
    QDBusReply<QDBusUnixFileDescriptor> reply =
        manager.call("Inhibit", QStringLiteral("sleep"), QStringLiteral("Vardlo"),
                     QStringLiteral("Stopping and saving the recording"), QStringLiteral("delay"));
    // A failed call leaves m_inhibitor invalid, so a later call, such as the one on wake, tries
    // again.
    if (reply.isValid()) m_inhibitor = reply.value();
}

void SleepMonitor::setHoldsSleepDelay(bool hold) {
    m_wantsDelay = hold;
    if (hold) takeInhibitor();
    else if (m_tasks.empty()) m_inhibitor = QDBusUnixFileDescriptor();  // closing the descriptor releases it
}

void SleepMonitor::onPrepareForSleep(bool start) {
    if (start) {
        // Without an inhibitor logind does not wait, so the deadline is now and tasks expire at
        // once.
        const double delay = m_inhibitor.isValid() ? inhibitDelayMaxSeconds() : 0.0;
        m_deadline = SteadyClock::shared().now() + delay;
        emit goingToSleep();
        // Example: a 5 s delay fires the expiry after 4.5 s; a delay under 0.5 s fires at once.
        const double untilExpiry = std::max(0.0, delay - kExpiryMargin);
        // With no tasks yet, beginBackgroundTask arms the timer from the time still left.
        if (!m_tasks.empty()) m_expiry.start(static_cast<int>(std::lround(untilExpiry * 1000)));
    } else {
        m_deadline = -1;
        m_expiry.stop();
        emit wokeUp();
        // The inhibitor closed for the sleep is taken again if a delay is still wanted.
        takeInhibitor();
    }
}

BackgroundTasks::TaskId SleepMonitor::beginBackgroundTask(std::function<void()> expirationHandler) {
    const TaskId id = m_nextTask++;
    m_tasks[id] = std::move(expirationHandler);
    // A task begun while a sleep is pending gets the time left; an already armed timer covers it.
    if (m_deadline >= 0 && !m_expiry.isActive()) {
        const double left = std::max(0.0, backgroundTimeRemaining() - kExpiryMargin);
        m_expiry.start(static_cast<int>(std::lround(left * 1000)));
    }
    return id;
}

void SleepMonitor::endBackgroundTask(TaskId id) {
    m_tasks.erase(id);
    if (m_tasks.empty()) {
        m_expiry.stop();
        // Let the machine go to sleep now that the work is done; awake, keep
        // the delay only while it is still wanted.
        if (m_deadline >= 0 || !m_wantsDelay) m_inhibitor = QDBusUnixFileDescriptor();
    }
}

double SleepMonitor::backgroundTimeRemaining() const {
    // No sleep pending: the time is unbounded.
    if (m_deadline < 0) return std::numeric_limits<double>::max();
    return std::max(0.0, m_deadline - SteadyClock::shared().now());
}
