/*
 * Shows one image in the view's bounds. setImage and setContentMode call contentChanged only when
 * something differs, and a new image drops the resampled copy. imageRect places the image for the
 * current content mode, and paintContent draws it. When the output is much smaller than the
 * source, paintContent draws a smoothly resampled copy that is kept until the output size changes.
 */
#include "scoreboard/ImageView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

ImageView::ImageView(const QRectF& frame) : View(frame) {}

void ImageView::setImage(const QImage& image) {
    // Images are shared copies; comparing the data key tells a new image from the same one.
    if (image.cacheKey() == m_image.cacheKey()) return;
    m_image = image;
    m_scaled = QImage();
    m_scaledSize = QSize();
    contentChanged();
}

void ImageView::setContentMode(ContentMode mode) {
    if (mode == m_contentMode) return;
    m_contentMode = mode;
    contentChanged();
}

QRectF ImageView::imageRect() const {
    const QRectF box = bounds();
    if (m_image.isNull() || box.isEmpty()) return {};
    // Pixel size over the device pixel ratio: 1150×160 at ratio 2 is 575×80 units.
    const QSizeF size = m_image.deviceIndependentSize();
    if (size.isEmpty()) return {};
    switch (m_contentMode) {
    case ContentMode::ScaleToFill:
        return box;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const QSizeF fitted =
            size.scaled(box.size(), m_contentMode == ContentMode::ScaleAspectFit ? Qt::KeepAspectRatio
                                                                                 : Qt::KeepAspectRatioByExpanding);
        // Centred in the bounds. For aspect fill the origin goes negative on the axis that
        // overflows.
        return QRectF(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2), fitted);
    }
    case ContentMode::Center:
        return QRectF(QPointF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), size);
    }
    return box;
}

void ImageView::paintContent(QPainter& painter) const {
    const QRectF target = imageRect();
    if (target.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QTransform world = painter.deviceTransform();
    // The target's size in real output pixels after the painter's whole transform.
    const QSize device = world.mapRect(target).size().toSize();
    // Bilinear drawing aliases when it reduces an image a lot; resample such images once
    // for the output size (only without rotation, where the output size is meaningful).
    const bool axisAligned = world.m12() == 0 && world.m21() == 0;
    if (axisAligned && !device.isEmpty() &&
        (device.width() * 2 < m_image.width() || device.height() * 2 < m_image.height())) {
        // Resampling happens again only when the output size changes.
        if (m_scaledSize != device) {
            m_scaled = m_image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaledSize = device;
        }
        painter.drawImage(target, m_scaled);
    } else {
        painter.drawImage(target, m_image);
    }
    painter.restore();
}
