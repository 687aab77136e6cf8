#pragma once
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QTransform>
#include <functional>
#include <memory>

// An offscreen layer at the target's pixel resolution, for what has to be drawn as a group
// first: a view's opacity over its subviews, a text shadow. The layer's painter has the
// target painter's transform, so callers draw in the same coordinates as before.
class PaintLayer {
public:
    // `area` is in the target painter's current coordinates; the layer covers it (clipped
    // to the target device).
    PaintLayer(QPainter& target, const QRectF& area);
    ~PaintLayer();
    PaintLayer(const PaintLayer&) = delete;
    PaintLayer& operator=(const PaintLayer&) = delete;

    bool isEmpty() const { return m_image.isNull(); }
    QPainter& painter() { return *m_painter; }

    // Turns everything drawn so far into `color`, keeping its coverage.
    void colorize(const QColor& color);
    // Gaussian blur with `radius` in the target painter's units (blur radius ≈ 2 sigma).
    void blur(double radius);
    // Ends drawing and paints the layer onto the target, moved by `offset` (target
    // painter's units) and faded by `opacity`.
    void composite(double opacity, const QPointF& offset = {});

    // Draws `draw`'s picture with a shadow under it: its coverage in `color`, blurred by
    // `blur` and moved by `offset` (painter units). `area` bounds what `draw` paints.
    static void drawWithShadow(QPainter& painter, const QRectF& area, const QColor& color, const QPointF& offset,
                               double blur, const std::function<void(QPainter&)>& draw);

    // The target device's area in the painter's current coordinates.
    static QRectF wholeDevice(const QPainter& painter);
    // How many device pixels one unit spans under a transform (its uniform part).
    static double deviceScale(const QTransform& transform);

private:
    QPainter& m_target;
    QTransform m_targetTransform;
    QRect m_deviceRect;
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};
