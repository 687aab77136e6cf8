/*
 * Draws a battery gauge whose fill width follows the value's fraction of minimum..maximum.
 * setCurrentValue() clamps the value and computes the target width, then either animates the shown
 * width to it over one second or jumps straight there. resizeEvent() recomputes the width for the
 * new size. paintEvent() draws the frame, the tip and, unless the gauge is dimmed or has no range,
 * the coloured fill at the shown width.
 */
#include "app/BatteryView.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kMinimumFuelWidth = 2;
constexpr double kTipWidth = 3;
}  // namespace

BatteryView::BatteryView(QWidget* parent) : QWidget(parent), m_animation(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_animation->setDuration(1000);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shownFuelWidth = v.toDouble();
        update();
    });
    // Animation is off for the first value, so a new gauge starts half filled instead of growing
    // from empty. Since m_value starts at -1, the value 50 always counts as a change.
    const bool animate = std::exchange(m_animate, false);
    setCurrentValue(50);
    m_animate = animate;
}

bool BatteryView::hasRange() const { return m_maximum > m_minimum; }

double BatteryView::fraction() const {
    if (!hasRange()) return 0.0;
    return static_cast<double>(m_value - m_minimum) / static_cast<double>(m_maximum - m_minimum);
}

BatteryView::Fuel BatteryView::fuel() const {
    if (m_dimmed || !hasRange()) return Fuel::Empty;
    const double f = fraction();
    if (f < 0.1) return Fuel::Red;
    if (f < 0.25) return Fuel::Orange;
    return Fuel::Green;
}

QRectF BatteryView::frameRect() const {
    return QRectF(0.5, 0.5, width() - kTipWidth - 1.5, height() - 1.0);
}

// At the 40×20 size hint, frameRect is 35.5 wide and the inset is 4, so the maximum is 31. A value
// of 50 on 0..100 then gives 2 + int(0.5 × 29) = 16 pixels.
int BatteryView::maximumFuelWidth() const {
    const int inset = height() == 20 ? 4 : 2;
    return std::max(kMinimumFuelWidth, static_cast<int>(frameRect().width()) - inset);
}

int BatteryView::fuelWidthFor(double f) const {
    if (!hasRange()) return 0;
    return kMinimumFuelWidth + static_cast<int>(f * (maximumFuelWidth() - kMinimumFuelWidth));
}

void BatteryView::setCurrentValue(int64_t value) {
    if (value == m_value) return;
    // When the range is reversed, the upper bound is raised to the minimum, because std::clamp
    // needs lo <= hi. The unchanged-value check runs before clamping, so an out-of-range value
    // still recomputes even if it clamps to the current one.
    value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    m_value = value;
    m_targetFuelWidth = fuelWidthFor(fraction());
    if (m_animate && isVisible()) {
        m_animation->stop();
        m_animation->setStartValue(m_shownFuelWidth);
        m_animation->setEndValue(static_cast<double>(m_targetFuelWidth));
        m_animation->start();
    } else {
        m_shownFuelWidth = m_targetFuelWidth;
    }
    update();
}

void BatteryView::setEnabled(bool enabled) {
    m_enabled = enabled;
    m_dimmed = !enabled;
    update();
}

// The widths depend on the widget's size. A running animation is therefore dropped, and the fill
// jumps to its width for the new size.
void BatteryView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_animation->stop();
    m_targetFuelWidth = fuelWidthFor(fraction());
    m_shownFuelWidth = m_targetFuelWidth;
}

void BatteryView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_dimmed) p.setOpacity(0.5);
    const QRectF frame = frameRect();
    const double radius = std::min(4.0, frame.height() / 4);
    const double line = height() == 20 ? 1.6 : 1.2;
    p.setPen(QPen(QColor(255, 255, 255, 230), line));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(frame, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    const double tipH = frame.height() * 0.4;
    p.drawRoundedRect(QRectF(frame.right() + 0.5, frame.center().y() - tipH / 2, kTipWidth - 0.5, tipH), 1, 1);

    QColor fill;
    switch (fuel()) {
    case Fuel::Red: fill = QColor(232, 48, 40); break;
    case Fuel::Orange: fill = QColor(255, 159, 10); break;
    case Fuel::Green: fill = QColor(52, 199, 89); break;
    // A dimmed or rangeless gauge keeps its frame and tip but draws no fill.
    case Fuel::Empty: return;
    }
    const double inset = height() == 20 ? 2.5 : 2.0;
    const QRectF fuelRect(frame.x() + inset, frame.y() + inset, std::max(0.0, m_shownFuelWidth - (inset - 0.5)),
                          frame.height() - 2 * inset);
    p.setBrush(fill);
    p.drawRoundedRect(fuelRect, std::max(0.0, radius - inset / 2), std::max(0.0, radius - inset / 2));
}
