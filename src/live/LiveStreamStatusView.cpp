/*
 * Draws the controller's state as a card centred in a widget that covers its parent. The view
 * follows the parent's resize events to keep its geometry in step. Each changed() signal runs
 * applyState, which sets visibility, the accessible name and the area that toasts keep clear of.
 * It also runs a repaint timer at 60 frames a second only while a fade is running, so each frame
 * samples opacity() again. cardRect() sizes the card from the text and a font scaled to the
 * widget, and both painting and the toast clearance use it.
 */
#include "live/LiveStreamStatusView.h"

#include "platform/ToastWidget.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kShadowLayers = 8;

// Rounds to the nearest whole pixel, so 14.5 becomes 15 and 14.4 becomes 14.
int px(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

LiveStreamStatusView::LiveStreamStatusView(QWidget* parent, Scheduler& scheduler)
    : QWidget(parent), m_controller(new LiveStreamStatusController(scheduler, this)), m_scheduler(scheduler) {
    setObjectName("LiveStreamStatusView");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Resize events from the parent reach eventFilter only through this filter; without it the
    // view keeps its first size.
    if (parent) parent->installEventFilter(this);
    fillParent();
    connect(m_controller, &LiveStreamStatusController::changed, this, &LiveStreamStatusView::applyState);
    // Runs once so visibility and the accessible name match the controller before any signal
    // arrives.
    applyState();
}

void LiveStreamStatusView::fillParent() {
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->geometry());
    }
}

bool LiveStreamStatusView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        fillParent();
        keepToastsClear();
    }
    return QWidget::eventFilter(watched, event);
}

void LiveStreamStatusView::keepToastsClear() {
    // Toasts go to the window; the card, while shown, is what they keep clear of.
    QWidget* host = window();
    if (host == this) return;
    // A hidden view or an empty text passes an empty rect, which lifts the clearance registered
    // under this key.
    const QRect card = isVisibleTo(host) ? cardRect() : QRect();
    ToastWidget::keepClear(host, QStringLiteral("liveStreamStatus"),
                           card.isEmpty() ? QRect() : QRect(mapTo(host, card.topLeft()), card.size()));
}

void LiveStreamStatusView::applyState() {
    const LiveStreamStatusController& c = *m_controller;
    setAccessibleName(c.text());
    // The view stays visible during a fade towards hidden so that the fade-out can be drawn; it
    // hides only when the fade ends.
    setVisible(!c.isHidden() || c.isFading());
    keepToastsClear();
    // The isActive check keeps a running repaint timer instead of restarting it each time
    // changed() fires during a fade.
    if (c.isFading() && !m_repaint.isActive()) {
        m_repaint = ScheduledTimer(m_scheduler, m_scheduler.every(kFrameSeconds, [this] { update(); }));
    } else if (!c.isFading()) {
        m_repaint.reset();
    }
    update();
}

QFont LiveStreamStatusView::textFont() const {
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    // On a 720×1280 widget, 720 × 0.042 is 30.24, giving a 30 px font; on a 300 px widget, 12.6
    // rounds to 13 and is raised to 15.
    f.setPixelSize(std::clamp(px(std::min(width(), height()) * 0.042), 15, 34));
    f.setLetterSpacing(QFont::PercentageSpacing, 102);
    return f;
}

QRect LiveStreamStatusView::cardRect() const {
    const QString text = m_controller->text();
    if (text.isEmpty()) return {};
    const QFont f = textFont();
    const int size = f.pixelSize();
    const int hPad = px(size * 1.5);
    const int vPad = px(size * 0.8);
    // The max keeps the wrap width at 1 or more even when the padding is wider than 80% of a
    // narrow widget.
    const int maxText = std::max(1, px(width() * 0.8) - 2 * hPad);
    // The very tall rect means that only the width limits the wrapping.
    const QRect bounds = QFontMetrics(f).boundingRect(QRect(0, 0, maxText, 100000),
                                                      Qt::AlignCenter | Qt::TextWordWrap, text);
    QRect card(0, 0, bounds.width() + 2 * hPad, bounds.height() + 2 * vPad);
    card.moveCenter(rect().center());
    return card;
}

void LiveStreamStatusView::paintEvent(QPaintEvent*) {
    const QRect card = cardRect();
    const double opacity = m_controller->opacity();
    if (card.isEmpty() || opacity <= 0.0) return;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(opacity);
    const QFont f = textFont();
    // Half the height makes a one-line card a pill, and the cap of 1.3 × font size (39 px for a 30
    // px font) keeps taller cards from becoming ovals.
    const double radius = std::min(card.height() / 2.0, f.pixelSize() * 1.3);

    // A soft shadow lifts the card off a busy camera picture.
    p.setPen(Qt::NoPen);
    // Layers go from largest (16 px spread) to smallest, each at alpha 10 and shifted down by 4
    // px. Their overlap darkens the shadow near the card and softens it further out.
    for (int i = kShadowLayers; i >= 1; --i) {
        const double spread = i * 2.0;
        QPainterPath shadow;
        shadow.addRoundedRect(QRectF(card).adjusted(-spread, -spread + 4, spread, spread + 4), radius + spread,
                              radius + spread);
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawPath(shadow);
    }

    QPainterPath body;
    // The half-pixel inset puts the 1 px border on pixel centres.
    body.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0.0, QColor(30, 32, 40, 235));
    fill.setColorAt(1.0, QColor(12, 13, 18, 235));
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 255, 255, 46), 1.0));
    p.drawPath(body);

    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 120));
    // A dark copy drawn one pixel lower, under the light text, gives the text a shadow.
    p.drawText(card.translated(0, 1), Qt::AlignCenter | Qt::TextWordWrap, m_controller->text());
    p.setPen(QColor(250, 250, 252));
    p.drawText(card, Qt::AlignCenter | Qt::TextWordWrap, m_controller->text());
}
