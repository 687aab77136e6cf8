/*
 * Draws a group of content into an offscreen premultiplied ARGB image at the target device's pixel
 * resolution, then paints that image back onto the target painter. The constructor maps the
 * caller's area through the target's device transform and clips it to the device. It then gives
 * the layer painter the same transform, shifted by the layer's top-left corner, so callers draw in
 * unchanged coordinates. `colorize`, `blur` and `composite` act on the image in that order, and
 * `drawWithShadow` runs the sequence for a shadow before drawing the content itself on the target.
 */
#include "scoreboard/PaintLayer.h"

#include "scoreboard/ImageBlur.h"

#include <QPaintDevice>
#include <cmath>

namespace {

QRect deviceRect(const QPainter& painter) {
    const QPaintDevice* pd = painter.device();
    // A painter with no device yields an empty rect, so the constructor's intersection is empty
    // and no layer is made.
    return pd ? QRect(0, 0, pd->width(), pd->height()) : QRect();
}

}  // namespace

PaintLayer::PaintLayer(QPainter& target, const QRectF& area)
    : m_target(target), m_targetTransform(target.deviceTransform()) {
    // For example, a device scale of 2 turns the area (10,10 50x20) into device pixels (20,20
    // 100x40), which are then cut to the device.
    const QRect device = m_targetTransform.mapRect(area).toAlignedRect() & deviceRect(target);
    // With no pixels, the image stays null and the painter unset, so `isEmpty` is true and every
    // later step returns at once.
    if (device.isEmpty()) return;
    m_deviceRect = device;
    m_image = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_painter = std::make_unique<QPainter>(&m_image);
    m_painter->setRenderHints(target.renderHints());
    // The translation puts device pixel (left, top) at image pixel (0, 0).
    m_painter->setWorldTransform(m_targetTransform * QTransform::fromTranslate(-device.left(), -device.top()));
}

PaintLayer::~PaintLayer() = default;

void PaintLayer::colorize(const QColor& color) {
    if (!m_painter) return;
    m_painter->save();
    // Without a transform, the fill covers the image pixel for pixel.
    m_painter->resetTransform();
    // SourceIn keeps each pixel's alpha and replaces its colour, so only the coverage survives.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceIn);
    m_painter->fillRect(m_image.rect(), color);
    m_painter->restore();
}

void PaintLayer::blur(double radius) {
    if (!m_painter || radius <= 0) return;
    // The pixels are changed with the painter ended. Beginning again resets the painter's state,
    // so the transform is set again below.
    m_painter->end();
    // A radius given in target units becomes device pixels and is then halved. For example, a
    // radius of 6 at scale 2 passes 6.
    ImageBlur::gaussian(m_image, radius * deviceScale(m_targetTransform) / 2.0);
    m_painter->begin(&m_image);
    m_painter->setWorldTransform(m_targetTransform *
                                 QTransform::fromTranslate(-m_deviceRect.left(), -m_deviceRect.top()));
}

void PaintLayer::composite(double opacity, const QPointF& offset) {
    if (!m_painter) return;
    m_painter->end();
    // Subtracting the mapped origin moves `offset` as a vector, without the translation. At scale
    // 2, an offset of (3,4) becomes (6,8).
    const QPointF deviceOffset = m_targetTransform.map(offset) - m_targetTransform.map(QPointF(0, 0));
    // With the world transform reset, the target still scales by its pixel ratio; the layer
    // carries the same ratio so it lands pixel for pixel.
    const double ratio = m_target.device() ? m_target.device()->devicePixelRatio() : 1.0;
    m_image.setDevicePixelRatio(ratio);
    m_target.save();
    m_target.resetTransform();
    // Multiplying keeps any fade the target already has.
    m_target.setOpacity(m_target.opacity() * opacity);
    // Device pixels are divided by the ratio. At ratio 2, a top-left of (20,20) with an offset of
    // (6,8) draws at (13,14).
    m_target.drawImage((QPointF(m_deviceRect.topLeft()) + deviceOffset) / ratio, m_image);
    m_target.restore();
}

void PaintLayer::drawWithShadow(QPainter& painter, const QRectF& area, const QColor& color, const QPointF& offset,
                                double blur, const std::function<void(QPainter&)>& draw) {
    if (!draw) return;
    if (color.isValid() && color.alpha() > 0) {
        // Room for the blur to fade out inside the layer.
        const double margin = blur * 1.5 + 1.0;
        PaintLayer layer(painter, area.adjusted(-margin, -margin, margin, margin));
        if (!layer.isEmpty()) {
            draw(layer.painter());
            layer.colorize(color);
            layer.blur(blur);
            layer.composite(1.0, offset);
        }
    }
    // The content is drawn after the shadow, so it lies on top; a missing or fully transparent
    // colour leaves the content alone.
    draw(painter);
}

QRectF PaintLayer::wholeDevice(const QPainter& painter) {
    return painter.deviceTransform().inverted().mapRect(QRectF(deviceRect(painter)));
}

double PaintLayer::deviceScale(const QTransform& transform) {
    // The square root of the determinant's size: a scale of 2 on both axes gives 4, then 2, and a
    // rotation gives 1.
    return std::sqrt(std::abs(transform.m11() * transform.m22() - transform.m12() * transform.m21()));
}
