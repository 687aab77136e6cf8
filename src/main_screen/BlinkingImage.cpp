/*
 * Shows the recording light as a widget. Each paint asks its BlinkingLight for the current alpha
 * and image name, builds that image at the widget's size, and draws it centred at that opacity.
 * The light's change handler calls update(), so each light change and each blink tick while
 * blinking leads to a repaint.
 */
#include "main_screen/BlinkingImage.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

BlinkingImage::BlinkingImage(Scheduler& scheduler, QWidget* parent) : QWidget(parent), m_light(scheduler) {
    // These two attributes let the light lie over other widgets without hiding them or taking
    // their clicks.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_light.setChangeHandler([this] { update(); });
}

QImage BlinkingImage::lightImage(const QString& name, const QSize& size) {
    const QImage packaged(QStringLiteral(":/images/%1.png").arg(name));
    if (!packaged.isNull()) return packaged.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // Any name other than the blue and orange ones, RecordLightRed included, gets red.
    QColor color(235, 40, 40);
    if (name == QLatin1String("RecordLightBlue")) color = QColor(30, 144, 255);
    else if (name == QLatin1String("RecordLightOrange")) color = QColor(255, 150, 20);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing is sized by the shorter side; for 18x18, d is 18, the glow fills a radius of 9
    // and the lamp has a radius of about 6.1.
    const double d = std::min(size.width(), size.height());
    const QPointF c(size.width() / 2.0, size.height() / 2.0);
    const double r = d * 0.34;
    // A soft glow, the lamp, and a highlight near its top left.
    QRadialGradient glow(c, d / 2);
    glow.setColorAt(0.5, QColor(color.red(), color.green(), color.blue(), 120));
    glow.setColorAt(1.0, QColor(color.red(), color.green(), color.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, d / 2, d / 2);
    // The gradient's centre is moved up and to the left, so the lamp looks lit from there.
    QRadialGradient lamp(c - QPointF(r * 0.35, r * 0.35), r * 1.4);
    lamp.setColorAt(0, color.lighter(170));
    lamp.setColorAt(0.55, color);
    lamp.setColorAt(1, color.darker(125));
    p.setBrush(lamp);
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(c - QPointF(r * 0.35, r * 0.4), r * 0.28, r * 0.2);
    return image;
}

void BlinkingImage::paintEvent(QPaintEvent*) {
    const double alpha = m_light.alpha();
    // A hidden light draws nothing at all.
    if (alpha <= 0.0) return;
    QPainter p(this);
    p.setOpacity(alpha);
    // The image is rebuilt on every paint, so a new widget size is used at once.
    const QImage image = lightImage(m_light.image(), size());
    p.drawImage(QPointF((width() - image.width()) / 2.0, (height() - image.height()) / 2.0), image);
}
