/*
 * A clock that writes its time as text into a TextLabelState. `start` installs a repeating
 * scheduler tick that calls `updateLabel`. Each refresh reads the ClockCore, passes the running
 * value to the delegate, ends a countdown that reached its end, writes the text through
 * `writeText` and fires the finish callbacks. `writeText` takes the first text source that
 * applies: delegate plain text, delegate attributed text, the beyond-24-hours format, a range of
 * the clock label's own text, or the clock format with an optional prefix. The target may be
 * another label's state, while `m_label` stays the clock's own. Any callback may destroy the
 * label, so the lifetime token is checked after each one.
 */
#include "scoreboard/TQTimerLabel.h"

#include <algorithm>
#include <cmath>

// `m_timeLabel` falls back to `m_label`, which is already set because it is declared before
// `m_timeLabel`.
TQTimerLabel::TQTimerLabel(Scheduler& scheduler, const QRectF& frame, std::shared_ptr<TextLabelState> label,
                           TQTimerType type)
    : m_scheduler(scheduler),
      m_core(scheduler.clock(), type),
      m_label(std::make_shared<TextLabelState>()),
      m_timeLabel(label ? std::move(label) : m_label) {
    // The frame goes on the clock's own label, even when the text is written elsewhere.
    m_label->setFrame(frame);
    updateLabel();
}

TQTimerLabel::TQTimerLabel(Scheduler& scheduler, const QRectF& frame)
    : TQTimerLabel(scheduler, frame, nullptr, TQTimerType::Stopwatch) {}

TQTimerLabel::TQTimerLabel(Scheduler& scheduler, std::shared_ptr<TextLabelState> label, TQTimerType type)
    : TQTimerLabel(scheduler, QRectF(), std::move(label), type) {}

TQTimerLabel::TQTimerLabel(Scheduler& scheduler, TQTimerType type)
    : TQTimerLabel(scheduler, QRectF(), nullptr, type) {}

void TQTimerLabel::start() {
    // Only `start` and `pause` check the disabled flag; stop, reset and the setters still act.
    if (m_disabled) return;
    m_timer.reset();
    // The interval is chosen here, so a new format takes effect at the next start.
    const double interval = m_formatter.showsHundredths() ? 0.01 : 0.1;
    m_timer = ScheduledTimer(m_scheduler, m_scheduler.every(interval, [this] { updateLabel(); }));
    m_core.start();
    updateLabel();
}

void TQTimerLabel::startWithEndingBlock(EndedBlock block) {
    // The block is stored even when a disabled label then refuses to start.
    m_endedBlock = std::move(block);
    start();
}

void TQTimerLabel::pause() {
    if (m_disabled || !m_core.counting()) return;
    m_timer.reset();
    m_core.pause();
    // No refresh: the text keeps the last shown time.
}

void TQTimerLabel::stop() {
    // Stopping drops the tick and the count, then `reset` puts the core back and refreshes the
    // text.
    m_timer.reset();
    m_core.stopCounting();
    reset();
}

void TQTimerLabel::reset() {
    m_core.reset();
    updateLabel();
}

void TQTimerLabel::resetToTime(double time) {
    if (!std::isfinite(time)) return;
    // Only the tick is dropped here; the label shows the new time now but refreshes again only
    // after the next start.
    m_timer.reset();
    m_core.resetToTime(time);
    updateLabel();
}

void TQTimerLabel::setCurrentTime(double time) {
    if (m_core.setCurrentTime(time)) updateLabel();
}

void TQTimerLabel::setStopWatchTime(double time) {
    if (m_core.setStopWatchTime(time)) updateLabel();
}

void TQTimerLabel::setCountDownToDate(const QDateTime& date, const QDateTime& now) {
    if (!date.isValid() || !now.isValid()) return;
    // A date 90.5 s after now gives 90500 ms, which becomes 90.5 and is floored to 90; a past date
    // goes negative and is clamped to 0.
    const double seconds = std::floor(static_cast<double>(now.msecsTo(date)) / 1000.0);
    m_core.setTimeUserValue(std::max(seconds, 0.0));
    updateLabel();
}

void TQTimerLabel::addTimeCountedByTime(double time) {
    // The refresh may end a countdown that the change took to zero, inside this call.
    if (m_core.addTimeCountedByTime(time)) updateLabel();
}

void TQTimerLabel::setTimeRemaining(double time) {
    if (m_core.setTimeRemaining(time)) updateLabel();
}

void TQTimerLabel::setTimeFormat(const QString& format) {
    if (!format.isEmpty()) m_formatter.setPattern(format);
    updateLabel();
}

void TQTimerLabel::setShouldCountBeyondHHLimit(bool on) {
    m_shouldCountBeyondHHLimit = on;
    updateLabel();
}

void TQTimerLabel::setTextRange(TextRange range) {
    // Negative values clamp to 0, and a length of 0 turns the range off.
    m_textRange = TextRange{std::max<int64_t>(range.location, 0), std::max<int64_t>(range.length, 0)};
}

void TQTimerLabel::updateLabel() {
    const LifetimeGuard::Token alive = m_lifetime.token();
    ClockCore::Reading reading = m_core.read();
    // The core gives a value to report only while one applies; after the delegate runs, the clock
    // is read again before it is used.
    if (reading.countingTo && m_delegate) {
        m_delegate->timerLabelCountingTo(*this, *reading.countingTo, m_core.timerType());
        if (alive.expired()) return;
        reading = m_core.read();  // in case the delegate changed the clock
    }
    double time = reading.time;
    const bool ended = reading.reachedEnd;
    if (ended) {
        m_timer.reset();
        m_core.endCountdown();
        time = 0;
    }
    // A false from `writeText` means the label is gone; otherwise the finish callbacks run only on
    // the ending tick.
    if (!writeText(time) || !ended) return;
    // The length is read once, so the delegate and the block get the same value even if the
    // delegate changes the clock.
    const double length = m_core.timeUserValue();
    if (m_delegate) {
        m_delegate->timerLabelFinshedCountDownTimerWithTime(*this, length);
        if (alive.expired()) return;
    }
    if (m_endedBlock) {
        const EndedBlock block = m_endedBlock;  // the block may replace itself
        block(length);
        if (alive.expired()) return;
    }
    if (m_resetTimerAfterFinish) reset();
}

QString TQTimerLabel::plainText(double time, bool hoursBeyond24) const {
    // When the formatter yields nothing, the text becomes an empty string.
    return m_formatter.format(time, hoursBeyond24).value_or(QString());
}

bool TQTimerLabel::writeText(double time) {
    const LifetimeGuard::Token alive = m_lifetime.token();
    // Held here so that a label that writes into another one keeps it while writing.
    const std::shared_ptr<TextLabelState> target = m_timeLabel;
    // Plain custom text wins over attributed text; the attributed text is asked for only when the
    // plain answer is nullopt.
    if (m_delegate) {
        if (auto custom = m_delegate->timerLabelCustomTextToDisplayAtTime(*this, time)) {
            if (alive.expired()) return false;
            target->setText(custom->isEmpty() ? plainText(time) : *custom);
            return !alive.expired();
        }
        // This check follows even a nullopt answer, because the call itself may have destroyed the
        // label.
        if (alive.expired()) return false;
        if (auto custom = m_delegate->timerLabelCustomAttributedTextToDisplayAtTime(*this, time)) {
            if (alive.expired()) return false;
            if (custom->text.isEmpty()) target->setText(plainText(time));
            else target->setAttributedText(*custom);
            return !alive.expired();
        }
        if (alive.expired()) return false;
    }
    // Counting beyond 24 hours takes precedence over the range and the prefix.
    if (m_shouldCountBeyondHHLimit) {
        target->setText(plainText(time, true));
        return !alive.expired();
    }
    if (!m_textRange.empty()) {
        // The time replaces that range of the clock label's own text (clipped to it).
        QString text = m_label->text();
        // For "Time: --" (8 characters) with location 6 and length 10, the length clips to 2 and
        // "--" is replaced; a location of 20 clips to 8 with length 0, so the time is appended.
        const qsizetype location = std::min<qsizetype>(m_textRange.location, text.size());
        const qsizetype length = std::min<qsizetype>(m_textRange.length, text.size() - location);
        const QString rendered = plainText(time);
        text.replace(location, length, rendered);
        // The attributes cover only the inserted time, not the rest of the label's text.
        if (m_rangeAttributes)
            target->setAttributedText(AttributedText{text, {AttributedTextRun{location, rendered.size(), *m_rangeAttributes}}});
        else target->setText(text);
        return !alive.expired();
    }
    // Only this path reports changes. A null old text counts as changed, so the first write is
    // reported even when it is empty.
    const QString old = target->text();
    QString text = m_formatter.formatClock(time).value_or(QString());
    // The prefix is left off with the "ss" pattern; otherwise two spaces separate it from the
    // time.
    if (m_prefixText && m_formatter.pattern() != QLatin1String("ss"))
        text = QStringLiteral("%1  %2").arg(*m_prefixText, text);
    target->setText(text);  // its listeners may destroy this label
    if (alive.expired()) return false;
    if ((old.isNull() || old != text) && m_delegate) m_delegate->timerLabelDidChange(*this);
    return !alive.expired();
}
