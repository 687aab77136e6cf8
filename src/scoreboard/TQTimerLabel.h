#pragma once
#include "platform/LifetimeGuard.h"
#include "platform/Scheduler.h"
#include "scoreboard/ClockCore.h"
#include "scoreboard/DurationFormatter.h"
#include "scoreboard/TQTimerLabelDelegate.h"
#include "scoreboard/TextLabelState.h"

#include <QDateTime>
#include <QRectF>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// A label showing a running clock: a stopwatch or a countdown that stops at zero.
// While counting it refreshes its text on the scheduler every 0.1 s (0.01 s when the
// format shows hundredths). The text goes into `timeLabel`, which is the clock's own
// label state unless another label was given; the board's view layer paints that state.
// Main thread only; the scheduler outlives the label.
class TQTimerLabel {
public:
    struct TextRange {
        int64_t location = 0;
        int64_t length = 0;
        bool empty() const { return length == 0; }
    };
    using EndedBlock = std::function<void(double time)>;

    TQTimerLabel(Scheduler& scheduler, const QRectF& frame, std::shared_ptr<TextLabelState> label, TQTimerType type);
    explicit TQTimerLabel(Scheduler& scheduler, const QRectF& frame = {});
    TQTimerLabel(Scheduler& scheduler, std::shared_ptr<TextLabelState> label,
                 TQTimerType type = TQTimerType::Stopwatch);
    TQTimerLabel(Scheduler& scheduler, TQTimerType type);
    TQTimerLabel(const TQTimerLabel&) = delete;
    TQTimerLabel& operator=(const TQTimerLabel&) = delete;

    // The clock label's own look: text, font, colours, frame, hidden.
    TextLabelState& label() { return *m_label; }
    const TextLabelState& label() const { return *m_label; }

    void start();
    void startWithEndingBlock(EndedBlock block);
    void pause();
    void stop();
    void reset();
    void resetToTime(double time);
    void setCurrentTime(double time);
    void setStopWatchTime(double time);
    // The length becomes the whole seconds from `now` until `date` (0 when past).
    void setCountDownToDate(const QDateTime& date, const QDateTime& now = QDateTime::currentDateTimeUtc());
    void addTimeCountedByTime(double time);
    // Shows `time` now and counts on from it, keeping the running or paused state.
    void setTimeRemaining(double time);

    double getTimeCounted() const { return m_core.getTimeCounted(); }
    double getTimeRemaining() const { return m_core.getTimeRemaining(); }
    double getCurrentTime() const { return m_core.getCurrentTime(); }
    bool counting() const { return m_core.counting(); }
    double timeUserValue() const { return m_core.timeUserValue(); }

    // An empty format is ignored; either way the text is refreshed.
    void setTimeFormat(const QString& format);
    const QString& timeFormat() const { return m_formatter.pattern(); }
    bool shouldCountBeyondHHLimit() const { return m_shouldCountBeyondHHLimit; }
    void setShouldCountBeyondHHLimit(bool on);

    // The setters below only store; the next refresh uses the value.
    TQTimerType timerType() const { return m_core.timerType(); }
    void setTimerType(TQTimerType type) { m_core.setTimerType(type); }
    TQTimerLabelDelegate* delegate() const { return m_delegate; }
    // Not owned; the owner clears it before the delegate goes away.
    void setDelegate(TQTimerLabelDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<TextLabelState>& timeLabel() const { return m_timeLabel; }
    // Null writes into the clock label itself.
    void setTimeLabel(std::shared_ptr<TextLabelState> label) { m_timeLabel = label ? std::move(label) : m_label; }
    TextRange textRange() const { return m_textRange; }
    void setTextRange(TextRange range);
    const std::optional<QVariantMap>& attributedDictionaryForTextInRange() const { return m_rangeAttributes; }
    void setAttributedDictionaryForTextInRange(std::optional<QVariantMap> attributes) {
        m_rangeAttributes = std::move(attributes);
    }
    const std::optional<QString>& prefixText() const { return m_prefixText; }
    void setPrefixText(std::optional<QString> prefix) { m_prefixText = std::move(prefix); }
    bool resetTimerAfterFinish() const { return m_resetTimerAfterFinish; }
    void setResetTimerAfterFinish(bool on) { m_resetTimerAfterFinish = on; }
    bool disabled() const { return m_disabled; }
    void setDisabled(bool disabled) { m_disabled = disabled; }
    const EndedBlock& endedBlock() const { return m_endedBlock; }
    void setEndedBlock(EndedBlock block) { m_endedBlock = std::move(block); }

    // Taken off the screen: ticking stops but the clock keeps counting, so a later
    // start shows the full elapsed time.
    void removeFromSuperview() { m_timer.reset(); }
    bool isTicking() const { return m_timer.isActive(); }

    // Computes the time and writes the text; the tick does this. A delegate or the
    // ending block may destroy the label; the refresh then stops there.
    void updateLabel();

private:
    // False when a callback destroyed the label.
    bool writeText(double time);
    QString plainText(double time, bool hoursBeyond24 = false) const;

    Scheduler& m_scheduler;
    ClockCore m_core;
    DurationFormatter m_formatter;
    std::shared_ptr<TextLabelState> m_label;
    std::shared_ptr<TextLabelState> m_timeLabel;
    TQTimerLabelDelegate* m_delegate = nullptr;
    ScheduledTimer m_timer;
    bool m_shouldCountBeyondHHLimit = false;
    bool m_resetTimerAfterFinish = false;
    bool m_disabled = false;
    TextRange m_textRange;
    std::optional<QVariantMap> m_rangeAttributes;
    std::optional<QString> m_prefixText;
    EndedBlock m_endedBlock;
    // Expires with the label, so a refresh notices when a callback destroyed it.
    LifetimeGuard m_lifetime;
};
