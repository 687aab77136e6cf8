/*
 * A push button whose title follows a ClockCore. `start` installs a repeating scheduler tick that
 * calls `updateTitle`, which reads the core, ends a countdown that reached its end, writes the
 * title and reports to the delegate. Pause, stop and `resetToTime` drop the tick before changing
 * the core. The background shows selection, press and enabled state, each written through
 * `showBackground` into the palette's Button role. A delegate callback may destroy the button, so
 * each step after one checks a lifetime token first.
 */
#include "scoreboard/TQTimerButton.h"

#include "app/SBColors.h"
#include "app/SBRgba.h"

#include <QEvent>
#include <cmath>

// The button starts with its own ClockCore on the scheduler's clock; `setClock` can later swap in
// a shared one.
TQTimerButton::TQTimerButton(Scheduler& scheduler, const QString& text, TQTimerType type, QWidget* parent)
    : QPushButton(text, parent),
      m_scheduler(scheduler),
      m_core(std::make_shared<ClockCore>(scheduler.clock(), type)),
      m_formatter(QStringLiteral("mm:ss")),
      m_timeText(text),
      m_originalTitleText(text) {
    // Pressing and letting go change the background as well as the button's own look.
    connect(this, &QAbstractButton::pressed, this, [this] { setHighlighted(true); });
    connect(this, &QAbstractButton::released, this, [this] { setHighlighted(false); });
    updateTitle();
}

TQTimerButton::~TQTimerButton() {
    m_lifetime.revoke();
    m_timer.reset();
}

void TQTimerButton::start() {
    // A countdown of length 0 has nothing to count, so the tick, the core and the title stay
    // untouched.
    if (m_core->timerType() == TQTimerType::Countdown && m_core->timeUserValue() == 0) return;
    startTicking();
    m_core->start();
    updateTitle();
}

void TQTimerButton::startTicking() {
    // Dropping any existing tick first keeps at most one repeating refresh alive.
    m_timer.reset();
    // The interval is fixed here, so a format change while running keeps the old rate until the
    // next start or `setClock`.
    const double interval = m_formatter.showsHundredths() ? 0.01 : 0.1;
    m_timer = ScheduledTimer(m_scheduler, m_scheduler.every(interval, [this] { updateTitle(); }));
}

void TQTimerButton::setClock(std::shared_ptr<ClockCore> clock) {
    if (!clock) return;
    m_timer.reset();
    m_core = std::move(clock);
    // A shared clock that is already running gets a tick here; a paused or stopped one is only
    // shown.
    if (m_core->counting()) startTicking();
    const LifetimeGuard::Token alive = m_lifetime.token();
    updateTitle();
    // `updateTitle` may call a delegate that destroys the button, and `setSelected` would then
    // touch a dead object.
    if (alive.expired()) return;
    setSelected(m_core->timeUserValue() > 0);
}

void TQTimerButton::pause() {
    // Not counting means there is nothing to pause; there is no refresh either, so the title keeps
    // the last shown time.
    if (!m_core->counting()) return;
    m_timer.reset();
    m_core->pause();
}

void TQTimerButton::stopTimer() {
    if (!m_core->counting()) return;
    m_timer.reset();
    m_core->stopCounting();
}

void TQTimerButton::stop() {
    stopTimer();
    reset();
}

void TQTimerButton::reset() {
    m_core->reset();
    updateTitle();
}

void TQTimerButton::resetToTime(double time) {
    // NaN or an infinity leaves everything as it was.
    if (!std::isfinite(time)) return;
    stopTimer();
    m_timer.reset();  // an ended countdown's tick is already gone; a paused one has none
    m_core->resetToTime(time);
    const LifetimeGuard::Token alive = m_lifetime.token();
    updateTitle();
    if (alive.expired()) return;
    // Any non-zero time selects the button, so a negative one does too.
    setSelected(time != 0);
}

void TQTimerButton::setCurrentTime(double time) {
    if (m_core->setCurrentTime(time)) updateTitle();
}

void TQTimerButton::addTimeCountedByTime(double time) {
    // An unselected button ignores added time; the core reports whether anything changed, and only
    // then is the title refreshed.
    if (!m_selected) return;
    if (m_core->addTimeCountedByTime(time)) updateTitle();
}

void TQTimerButton::setTimeFormat(const QString& format) {
    if (!format.isEmpty()) m_formatter.setPattern(format);
    updateTitle();
}

void TQTimerButton::setOriginalTitleText(const QString& text) {
    m_originalTitleText = text;
    updateTitle();
}

QColor TQTimerButton::originalBackgroundColor() {
    if (!m_originalBackgroundColor) m_originalBackgroundColor = backgroundColor();
    return *m_originalBackgroundColor;
}

void TQTimerButton::setOriginalBackgroundColor(const QColor& color) {
    m_originalBackgroundColor = color;
    // The new normal colour shows at once only when unselected; a selected button keeps its
    // selected colour.
    showBackground(m_selected ? selectedBackgroundColor() : color);
}

QColor TQTimerButton::selectedBackgroundColor() {
    if (!m_selectedBackgroundColor)
        m_selectedBackgroundColor = SBColors::colorFromHexString(QStringLiteral("#FFC400")).toQColor();
    return *m_selectedBackgroundColor;
}

void TQTimerButton::setSelectedBackgroundColor(const QColor& color) {
    m_selectedBackgroundColor = color;
    if (m_selected) showBackground(color);
}

void TQTimerButton::setSelected(bool selected) {
    m_selected = selected;
    showBackground(selected ? selectedBackgroundColor() : originalBackgroundColor());
}

void TQTimerButton::setHighlighted(bool highlighted) {
    const QColor normal = originalBackgroundColor();
    // A press on a selected button shows the normal colour, and on an unselected one a darker
    // normal colour; the release restores the resting colour.
    if (highlighted) showBackground(m_selected ? normal : SBRgba::fromQColor(normal).darkerColor().toQColor());
    else showBackground(m_selected ? selectedBackgroundColor() : normal);
}

void TQTimerButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // Only enabled changes matter: disabling shows a lighter normal colour and enabling shows the
    // normal one.
    if (event->type() != QEvent::EnabledChange) return;
    const QColor normal = originalBackgroundColor();
    showBackground(isEnabled() ? normal : SBRgba::fromQColor(normal).lighterColor().toQColor());
}

void TQTimerButton::showBackground(const QColor& color) {
    // The palette is copied, changed and set back, because a palette change only takes effect
    // through `setPalette`.
    QPalette shown = palette();
    shown.setColor(QPalette::Button, color);
    setPalette(shown);
}

void TQTimerButton::updateTitle() {
    const LifetimeGuard::Token alive = m_lifetime.token();
    const ClockCore::Reading reading = m_core->read();
    double time = reading.time;
    const bool ended = reading.reachedEnd;
    // The ending tick drops the timer and tells the core, then shows time 0, which `titleForTime`
    // turns into the original title.
    if (ended) {
        m_timer.reset();
        m_core->endCountdown();
        time = 0;
    }
    const QString old = m_timeText;
    m_timeText = titleForTime(time, m_formatter, m_originalTitleText);
    setText(m_timeText);
    // The delegate hears only about a title that really changed.
    if (m_timeText != old && m_delegate) {
        m_delegate->timerButtonDidChange(*this);
        if (alive.expired()) return;
    }
    // The finish report and the optional reset happen only on the tick that ended the countdown.
    if (!ended) return;
    if (m_delegate) {
        m_delegate->timerButtonDidFinshedCountDownTime(*this);
        if (alive.expired()) return;
    }
    if (m_resetTimerAfterFinish) reset();
}

QString TQTimerButton::titleForTime(double time, const DurationFormatter& formatter, const QString& originalTitle) {
    // Tenths decide whether there is a time to show at all: 0.04 s left is none.
    const double tenths = std::round(time * 10.0) / 10.0;
    // Rounding decides this: 0.04 s becomes 0.0 and shows the original title, while 0.05 s becomes
    // 0.1 and is formatted. NaN fails the test too and shows the original title.
    if (!(tenths > 0)) return originalTitle;
    // With the "ss" pattern, 60 s or more shows minutes: 125 s gives whole 125, so "2:05".
    if (formatter.pattern() == QLatin1String("ss") && tenths >= 60) {
        const auto whole = static_cast<long long>(tenths);
        return QString::asprintf("%01lld:%02lld", whole / 60, whole % 60);
    }
    // Deliberately the plain rendering: "mm:ss" wraps at the hour (3725 s is 02:05).
    return formatter.format(time).value_or(originalTitle);
}
