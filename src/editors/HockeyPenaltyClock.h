#pragma once
#include "platform/Scheduler.h"
#include "scoreboard/ClockCore.h"
#include "scoreboard/DurationFormatter.h"

#include <QString>
#include <functional>

// One player's penalty: a countdown on the same clock core as the board's clocks,
// shown as a button title ("mm:ss", the original title when no time is left).
// Setting a penalty selects it; only a selected penalty takes +/- changes. While
// running it checks for its end on the scheduler every 0.1 s.
// Main thread only; the scheduler outlives the clock.
class HockeyPenaltyClock {
public:
    HockeyPenaltyClock(Scheduler& scheduler, QString originalTitle);
    HockeyPenaltyClock(const HockeyPenaltyClock&) = delete;
    HockeyPenaltyClock& operator=(const HockeyPenaltyClock&) = delete;

    // Called once when a running penalty has counted down to zero, after the title shows it.
    void setOnFinished(std::function<void()> handler) { m_onFinished = std::move(handler); }
    // Called after a refresh changed the title.
    void setOnTitleChanged(std::function<void()> handler) { m_onTitleChanged = std::move(handler); }

    // Stops it; a length above 0 selects it, 0 leaves it empty.
    void resetToTime(double seconds);
    // Only a selected penalty changes; its length becomes the time left plus the change.
    void addTimeCountedByTime(double seconds);
    // A penalty of length 0 does not start.
    void start();
    void pause();

    bool selected() const { return m_selected; }
    bool counting() const { return m_core.counting(); }
    double getCurrentTime() const { return m_core.getCurrentTime(); }  // its length
    double getTimeRemaining() const { return m_core.getTimeRemaining(); }
    const QString& title() const { return m_title; }

    // Computes the time left and the title; the tick does this.
    void refresh();

private:
    Scheduler& m_scheduler;
    ClockCore m_core;
    DurationFormatter m_formatter{QStringLiteral("mm:ss")};
    QString m_originalTitle;
    QString m_title;
    bool m_selected = false;
    ScheduledTimer m_timer;
    std::function<void()> m_onFinished;
    std::function<void()> m_onTitleChanged;
};
