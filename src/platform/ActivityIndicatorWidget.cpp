/*
 * Draws a busy overlay over its host: a light dim, and a rounded dark panel centred in the host
 * with a twelve-tick spinner and the text wrapped beneath it. A timer advances the leading tick
 * and repaints only the panel, and an event filter on the host keeps the overlay the host's size.
 * Presses are swallowed until dismiss fades the opacity property to zero, after which the widget
 * deletes itself.
 */
#include "platform/ActivityIndicatorWidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kTicks = 12;
constexpr int kSpinnerRadius = 18;
constexpr int kPadding = 22;
constexpr int kMinPanelWidth = 120;
constexpr int kSpinnerTextGap = 14;

QFont labelFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

ActivityIndicatorWidget::ActivityIndicatorWidget(const QString& text, QWidget* host)
    : QWidget(host), m_text(text), m_host(host) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(text);
    setCursor(Qt::BusyCursor);
    // The host must not be null: it is used at once, and its resizes drive the overlay's geometry.
    host->installEventFilter(this);
    setGeometry(host->rect());
    raise();
    show();

    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kTicks;
        update(panelRect());
    });
    // 1000 / 12 gives an 83 ms step, so the spinner goes round about once a second.
    m_spin.start(1000 / kTicks);
}

void ActivityIndicatorWidget::setOpacity(qreal opacity) {
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

void ActivityIndicatorWidget::dismiss() {
    if (m_closing) return;
    m_closing = true;
    // While it fades, clicks already pass through to the host, and a second dismiss returns at
    // once.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fade = new QPropertyAnimation(this, "opacity", this);
    fade->setDuration(150);
    fade->setStartValue(m_opacity);
    fade->setEndValue(0.0);
    // The animation is a child of this widget and deletes itself when stopped; the widget itself
    // goes once the fade has finished.
    connect(fade, &QPropertyAnimation::finished, this, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QRect ActivityIndicatorWidget::panelRect() const {
    const QFontMetrics metrics(labelFont());
    const int maxText = std::max(1, width() - 4 * kPadding);
    const QRect text = m_text.isEmpty()
        ? QRect()
        : metrics.boundingRect(QRect(0, 0, maxText, 10000), Qt::AlignHCenter | Qt::TextWordWrap, m_text);
    // Example: a 400-pixel-wide host allows 312-pixel text lines. Text measuring 200x20 then gives
    // a 244x114 panel, and empty text gives the 120x80 minimum.
    const int w = std::max({kMinPanelWidth, text.width() + 2 * kPadding, 2 * kSpinnerRadius + 2 * kPadding});
    const int h = 2 * kSpinnerRadius + 2 * kPadding + (text.isEmpty() ? 0 : kSpinnerTextGap + text.height());
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void ActivityIndicatorWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_opacity);
    // A light dim says the window is busy without hiding it.
    p.fillRect(rect(), QColor(0, 0, 0, 40));

    const QRect panel = panelRect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 24, 28, 225));
    p.drawRoundedRect(QRectF(panel), 12, 12);

    // Spinner: ticks fading behind the leading one.
    const QPointF centre(panel.center().x() + 0.5, panel.top() + kPadding + kSpinnerRadius);
    for (int i = 0; i < kTicks; ++i) {
        // The tick at m_step has age 0 and full alpha. Each older tick loses 16 (200 / 12 in
        // integers), so the oldest, at age 11, keeps alpha 79.
        const int age = (m_step - i + kTicks) % kTicks;
        QColor tick(255, 255, 255, 255 - age * (200 / kTicks));
        p.save();
        p.translate(centre);
        p.rotate(i * 360.0 / kTicks);
        p.setPen(QPen(tick, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -kSpinnerRadius * 0.5), QPointF(0, -kSpinnerRadius));
        p.restore();
    }

    if (!m_text.isEmpty()) {
        p.setFont(labelFont());
        p.setPen(Qt::white);
        const QRect textRect(QPoint(panel.left() + kPadding, panel.top() + kPadding + 2 * kSpinnerRadius + kSpinnerTextGap),
                             QPoint(panel.right() - kPadding, panel.bottom() - kPadding));
        p.drawText(textRect,
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }
}

void ActivityIndicatorWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ActivityIndicatorWidget::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

bool ActivityIndicatorWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host && event->type() == QEvent::Resize) setGeometry(m_host->rect());
    return QWidget::eventFilter(watched, event);
}
