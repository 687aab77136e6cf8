#pragma once
#include "platform/BackgroundTasks.h"
#include "platform/Clock.h"

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>

// Watches the system going to sleep (logind's PrepareForSleep on the system
// bus). While a recording or a stream runs, it holds a "delay" inhibitor so the
// application gets a few seconds to stop and save before the machine sleeps;
// those seconds are the background time of BackgroundTasks.
class SleepMonitor final : public QObject, public BackgroundTasks {
    Q_OBJECT
public:
    explicit SleepMonitor(QObject* parent = nullptr);
    ~SleepMonitor() override;

    bool isAvailable() const { return m_available; }
    // Take (or drop) the delay inhibitor; the main screen asks for it while recording or streaming.
    void setHoldsSleepDelay(bool hold) override;

    TaskId beginBackgroundTask(std::function<void()> expirationHandler) override;
    void endBackgroundTask(TaskId id) override;
    double backgroundTimeRemaining() const override;

signals:
    void goingToSleep();
    void wokeUp();

private slots:
    void onPrepareForSleep(bool start);

private:
    void takeInhibitor();
    double inhibitDelayMaxSeconds() const;

    bool m_available = false;
    bool m_wantsDelay = false;
    QDBusUnixFileDescriptor m_inhibitor;
    double m_deadline = -1;  // SteadyClock seconds; < 0 when no sleep is pending
    std::map<TaskId, std::function<void()>> m_tasks;
    TaskId m_nextTask = 1;
    QTimer m_expiry;
};
