/*
 * Shows the focus square by running the scale from 1.5 down to 1. Each animation step sets the
 * geometry to the resting frame scaled about its centre, so the square shrinks onto m_resting.
 * showEvent() restarts this each time the square appears.
 */
#include "app/CameraFocusSquare.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

CameraFocusSquare::CameraFocusSquare(const QRect& frame, QWidget* parent)
    : QWidget(parent), m_resting(frame), m_shrink(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(frame);
    m_shrink->setDuration(kShrinkMs);
    m_shrink->setStartValue(kStartScale);
    m_shrink->setEndValue(1.0);
    connect(m_shrink, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& scale) { setGeometry(scaledAboutCentre(m_resting, scale.toDouble())); });
}

void CameraFocusSquare::setRestingGeometry(const QRect& frame) {
    m_resting = frame;
    // While the square shrinks, only m_resting changes. The next animation step scales the new
    // frame, so the square still lands where it was moved.
    if (m_shrink->state() != QAbstractAnimation::Running) setGeometry(frame);
}

QRect CameraFocusSquare::scaledAboutCentre(const QRect& frame, double scale) {
    // A 100×60 frame at scale 1.5 becomes 150×90 with the same centre.
    const int width = static_cast<int>(std::lround(frame.width() * scale));
    const int height = static_cast<int>(std::lround(frame.height() * scale));
    QRect scaled(0, 0, width, height);
    scaled.moveCenter(frame.center());
    return scaled;
}

void CameraFocusSquare::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_shrink->stop();
    setGeometry(scaledAboutCentre(m_resting, kStartScale));
    m_shrink->start();
}

void CameraFocusSquare::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(Qt::yellow, 1));
    p.setBrush(Qt::NoBrush);
    const int w = width(), h = height();
    // The outline is drawn to w-1 and h-1 so its one-pixel right and bottom edges fall inside the
    // widget.
    p.drawRect(0, 0, w - 1, h - 1);
    p.drawLine(QPoint(w / 2, 0), QPoint(w / 2, kTickLength));
    p.drawLine(QPoint(w - 1, h / 2), QPoint(w - 1 - kTickLength, h / 2));
    p.drawLine(QPoint(w / 2, h - 1), QPoint(w / 2, h - 1 - kTickLength));
    p.drawLine(QPoint(0, h / 2), QPoint(kTickLength, h / 2));
}
