/*
 * Keeps the texts of one external arena board and reports each real change to the view through its
 * change handler. The texts start from the layout's initial texts and are then replaced by values
 * carried in scoreboard notifications. The game clock is a countdown timer label whose own text
 * changes are forwarded the same way. Clock notifications set that label's time and decide when
 * the horn sounds. Shortly after construction, a scheduled timer posts a sync request so the board
 * sends its current values again.
 */
#include "main_screen/ExternalScreenViewController.h"

#include "main_screen/SoundPlayer.h"
#include "scoreboard/ScoreboardNotifications.h"

#include <cmath>

namespace {
constexpr double kSyncRequestDelay = 1.5;  // s
// Twenty minutes, shown until the first clock notification arrives.
constexpr double kInitialClock = 1200.0;   // s

// Numbers arrive as integers or doubles; a whole double shows without decimals.
QString valueText(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) return value.toString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Non-numeric, NaN or infinite values fall back to the variant's own string.
    if (!ok || !std::isfinite(number)) return value.toString();
    // Whole values under 1e15 in magnitude print through qint64, so 1234567.0 shows as 1234567
    // rather than in the exponent form of QString::number(double); the bound keeps the cast in
    // range.
    if (number == std::floor(number) && std::abs(number) < 1e15) return QString::number(static_cast<qint64>(number));
    return QString::number(number);
}
}  // namespace

ExternalScreenViewController::ExternalScreenViewController(const QRectF& frame, NotificationCenter& center,
                                                           Scheduler& scheduler, SoundPlayer& sounds)
    : m_frame(frame), m_center(center), m_sounds(sounds) {
    for (const ExternalScreenLayout::Label& label : ExternalScreenLayout::labels())
        m_texts[static_cast<size_t>(label.element)] = label.initialText;
    m_clockLabel = std::make_unique<TQTimerLabel>(scheduler, TQTimerType::Countdown);
    m_clockLabel->setTimeFormat(QStringLiteral("m:ss"));
    m_clockLabel->setCurrentTime(kInitialClock);
    // The listener id is kept so the destructor can remove this listener, which captures this
    // object.
    m_clockListener = m_clockLabel->label().addChangeListener([this] { changed(); });

    const auto observe = [this](const char* name, std::function<void(const Notification&)> handler) {
        m_observers.emplace_back(m_center, m_center.addObserver(QString::fromLatin1(name), std::move(handler)));
    };
    const auto showValue = [this, &observe](const char* name, Element element) {
        observe(name, [this, element](const Notification& n) { setText(element, valueText(n.object)); });
    };
    showValue(VDHomeNotification, Element::HomeTeam);
    showValue(VDAwayNotification, Element::AwayTeam);
    showValue(VDHomeScoreNotification, Element::HomeScore);
    showValue(VDAwayScoreNotification, Element::AwayScore);
    showValue(VDHomeFoulsNotification, Element::HomeFouls);
    showValue(VDAwayFoulsNotification, Element::AwayFouls);
    showValue(VDPeriodNotification, Element::Period);
    observe(VDClockNotification, [this](const Notification& n) { showClock(n); });
    observe(VDPlaySoundHornNotification, [this](const Notification&) { playSoundHorn(); });

    // Asked once the screen is up, so the board's current values replace the initial ones.
    m_syncRequest = ScheduledTimer(scheduler, scheduler.after(kSyncRequestDelay, [this] {
                                       m_syncRequest.release();
                                       m_center.post(QString::fromLatin1(VDRequestSyncNotification));
                                   }));
}

ExternalScreenViewController::~ExternalScreenViewController() {
    m_clockLabel->label().removeChangeListener(m_clockListener);
}

void ExternalScreenViewController::setFrame(const QRectF& frame) {
    if (m_frame == frame) return;
    m_frame = frame;
    changed();
}

QString ExternalScreenViewController::text(Element element) const {
    if (element == Element::Clock) return m_clockLabel->label().text();
    return m_texts[static_cast<size_t>(element)];
}

void ExternalScreenViewController::setText(Element element, const QString& text) {
    QString& current = m_texts[static_cast<size_t>(element)];
    // An equal text causes no change call, so repeated posts of the same value cause no repaint.
    if (current == text) return;
    current = text;
    changed();
}

void ExternalScreenViewController::showClock(const Notification& notification) {
    bool ok = false;
    const double seconds = notification.object.toDouble(&ok);
    // A clock value that is not a finite number is ignored entirely; neither the horn state nor
    // the last clock changes.
    if (!ok || !std::isfinite(seconds)) return;
    const bool counting = notification.userInfo.value(QString::fromLatin1(kClockIsCountingKey)).toBool();
    // The board posts every tenth of the last second and 0 more than once: the horn
    // sounds on the first of them while counting down, and again only after the
    // clock was set to a second or more (a reset, a new period, time added).
    if (std::floor(seconds) >= 1) {
        m_hornArmed = true;
    } else if (counting && m_hornArmed && (!m_lastClock || seconds < *m_lastClock)) {
        m_hornArmed = false;
        playSoundHorn();
    }
    // Every valid clock value is recorded here, including those that armed the horn.
    m_lastClock = seconds;
    m_clockLabel->setCurrentTime(seconds);
}

// The horn notification reaches this directly, without the arming that showClock applies.
void ExternalScreenViewController::playSoundHorn() { m_sounds.playSystemSound(SoundPlayer::kArenaBuzzerSound); }
