#pragma once
#include "platform/LifetimeGuard.h"
#include "platform/Scheduler.h"
#include "scoreboard/ClockCore.h"
#include "scoreboard/DurationFormatter.h"
#include "scoreboard/TQTimerButtonDelegate.h"

#include <QColor>
#include <QPushButton>
#include <memory>
#include <optional>

// A push button that counts like the clock label and shows the time as its title
// ("mm:ss" by default, a countdown unless told otherwise). While the time is zero it
// shows its original title. A button given a time is selected, which its background
// shows; only a selected button takes time added or taken. Its counting state may be
// kept by someone else (`setClock`), so it can outlive the button.
// Main thread only; the scheduler outlives the button.
class TQTimerButton : public QPushButton {
    Q_OBJECT
public:
    explicit TQTimerButton(Scheduler& scheduler, const QString& text = {},
                           TQTimerType type = TQTimerType::Countdown, QWidget* parent = nullptr);
    ~TQTimerButton() override;

    // A countdown of length 0 does not start.
    void start();
    void pause();
    // Stops ticking and counting; the counted time stays.
    void stopTimer();
    void stop();
    void reset();
    // Stops, sets the length (countdown) or clears the count (stopwatch), and selects
    // the button unless the time is 0. A non-finite time is ignored.
    void resetToTime(double time);
    void setCurrentTime(double time);
    // Only on a selected button; a running clock keeps running.
    void addTimeCountedByTime(double time);

    double getTimeCounted() const { return m_core->getTimeCounted(); }
    double getTimeRemaining() const { return m_core->getTimeRemaining(); }
    double getCurrentTime() const { return m_core->getCurrentTime(); }
    bool counting() const { return m_core->counting(); }
    double timeUserValue() const { return m_core->timeUserValue(); }
    bool isTicking() const { return m_timer.isActive(); }

    // Counts on `clock` from now on: shows its time, ticks while it runs and is
    // selected while it holds a time. Null is ignored.
    void setClock(std::shared_ptr<ClockCore> clock);
    const std::shared_ptr<ClockCore>& clock() const { return m_core; }

    // An empty format is ignored; either way the title is refreshed.
    void setTimeFormat(const QString& format);
    const QString& timeFormat() const { return m_formatter.pattern(); }
    TQTimerType timerType() const { return m_core->timerType(); }
    void setTimerType(TQTimerType type) { m_core->setTimerType(type); }
    bool resetTimerAfterFinish() const { return m_resetTimerAfterFinish; }

    // The title a clock button shows for `time` left: the original title once
    // no tenth is left, else the time in `formatter`'s pattern. Shared with
    // clocks that are shown on other buttons (the hockey penalties).
    static QString titleForTime(double time, const DurationFormatter& formatter, const QString& originalTitle);
    void setResetTimerAfterFinish(bool on) { m_resetTimerAfterFinish = on; }
    TQTimerButtonDelegate* delegate() const { return m_delegate; }
    // Not owned; the owner clears it before the delegate goes away.
    void setDelegate(TQTimerButtonDelegate* delegate) { m_delegate = delegate; }

    const QString& timeText() const { return m_timeText; }
    const QString& originalTitleText() const { return m_originalTitleText; }
    void setOriginalTitleText(const QString& text);

    // Unset, the normal background is the button's palette colour when first asked.
    QColor originalBackgroundColor();
    void setOriginalBackgroundColor(const QColor& color);
    QColor selectedBackgroundColor();  // unset: #FFC400
    void setSelectedBackgroundColor(const QColor& color);
    // What the button paints now.
    QColor backgroundColor() const { return palette().color(QPalette::Button); }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // Computes the time and writes the title; the tick does this. A delegate may destroy
    // the button; the refresh then stops there.
    void updateTitle();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setHighlighted(bool highlighted);
    void startTicking();
    void showBackground(const QColor& color);

    Scheduler& m_scheduler;
    std::shared_ptr<ClockCore> m_core;
    DurationFormatter m_formatter;
    ScheduledTimer m_timer;
    TQTimerButtonDelegate* m_delegate = nullptr;
    bool m_resetTimerAfterFinish = false;
    bool m_selected = false;
    QString m_timeText;
    QString m_originalTitleText;
    std::optional<QColor> m_originalBackgroundColor;
    std::optional<QColor> m_selectedBackgroundColor;
    // Expires with the button, so a refresh notices when a delegate destroyed it.
    LifetimeGuard m_lifetime;
};
