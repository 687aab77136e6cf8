/*
 * Paints the round check mark by hand: a shadow of stacked translucent ellipses, then a disc or a
 * ring, then the tick, all inside the widget inset by 3 pixels. paintEvent picks one of the three
 * drawings from m_checked and m_style. Each setter calls update, so any change is repainted.
 */
#include "app/SSCheckMark.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
// The circle: the bounds inset by 3, its size rounded to whole pixels.
QRectF circleRect(const QRectF& bounds) {
    const QRectF inset = bounds.adjusted(3, 3, -3, -3);
    // Only the size is rounded; the top-left corner keeps any fraction.
    return {inset.topLeft(), QSizeF(std::round(inset.width()), std::round(inset.height()))};
}

// A soft shadow under the circle: rings of fading black out to `blur`.
void drawShadow(QPainter& p, const QRectF& circle, double blur) {
    p.save();
    p.setPen(Qt::NoPen);
    // For example, blur 2.5 gives 5 rings of alpha 12, grown from 2.5 down to 0.5, and their
    // overlaps darken toward the circle. Blur 0.5 still gets 2 rings of alpha 30.
    const int steps = std::max(2, static_cast<int>(std::ceil(blur * 2)));
    for (int i = steps; i >= 1; --i) {
        const double grow = blur * i / steps;
        p.setBrush(QColor(0, 0, 0, static_cast<int>(60.0 / steps)));
        p.drawEllipse(circle.translated(0.1, 0.1).adjusted(-grow, -grow, grow, grow));
    }
    p.restore();
}

void drawTick(QPainter& p, const QRectF& r) {
    QPainterPath tick;
    tick.moveTo(r.x() + 0.27083 * r.width(), r.y() + 0.54167 * r.height());
    tick.lineTo(r.x() + 0.41667 * r.width(), r.y() + 0.6875 * r.height());
    tick.lineTo(r.x() + 0.75 * r.width(), r.y() + 0.35417 * r.height());
    // The stroke is 1.3 pixels wide up to a 22-pixel rect and grows in proportion beyond that.
    QPen pen(Qt::white, 1.3 * std::max(1.0, r.width() / 22.0));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void drawFilled(QPainter& p, const QRectF& bounds, const QColor& fill) {
    const QRectF circle = circleRect(bounds);
    drawShadow(p, circle, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circle);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
    // The tick uses the unrounded inset rect, while the circle uses the rounded size.
    drawTick(p, bounds.adjusted(3, 3, -3, -3));
}
}  // namespace

SSCheckMark::SSCheckMark(QWidget* parent) : QWidget(parent) {
    // The corners outside the circle show whatever lies beneath the widget.
    setAttribute(Qt::WA_TranslucentBackground);
}

void SSCheckMark::setChecked(bool checked) {
    m_checked = checked;
    update();
}

void SSCheckMark::setCheckMarkStyle(int64_t style) {
    m_style = style;
    update();
}

void SSCheckMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_checked) drawRectChecked(p, bounds);
    else if (m_style == 0) drawRectOpenCircle(p, bounds);
    else if (m_style == 1) drawRectGrayedOut(p, bounds);
}

void SSCheckMark::drawRectChecked(QPainter& p, const QRectF& r) {
    drawFilled(p, r, QColor::fromRgbF(0.078f, 0.435f, 0.875f));
}

void SSCheckMark::drawRectGrayedOut(QPainter& p, const QRectF& r) {
    drawFilled(p, r, QColor::fromRgbF(1, 1, 1, 0.6f));
}

void SSCheckMark::drawRectOpenCircle(QPainter& p, const QRectF& r) {
    const QRectF circle = circleRect(r);
    drawShadow(p, circle, 0.5);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
}
