/*
 * Draws a view tree into a transparent premultiplied image whose size is the root's bounds times
 * the scale. It reuses the caller's image when it can and skips rendering when the tree reports no
 * change.
 */
#include "scoreboard/BoardRenderer.h"

#include "scoreboard/View.h"

#include <QPainter>
#include <cmath>

QSize BoardRenderer::outputSize(const QSizeF& canvas, double scale) {
    // A non-finite or non-positive scale gives an empty size, which renderInto turns into a null
    // image. A 1080 x 1920 canvas at scale 2 rounds to 2160 x 3840.
    if (!std::isfinite(scale) || scale <= 0) return {};
    return QSize(static_cast<int>(std::lround(canvas.width() * scale)),
                 static_cast<int>(std::lround(canvas.height() * scale)));
}

QImage BoardRenderer::render(const View& root, double scale) {
    QImage image;
    renderInto(image, root, scale);
    return image;
}

void BoardRenderer::renderInto(QImage& target, const View& root, double scale) {
    const QSize size = outputSize(root.bounds().size(), scale);
    if (size.isEmpty()) {
        target = QImage();
        return;
    }
    if (target.size() != size || target.format() != QImage::Format_ARGB32_Premultiplied)
        target = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // Clearing is needed because a reused image still holds the previous frame.
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    // The root sits at the canvas origin whatever its own frame says.
    painter.translate(-root.frame().topLeft());
    root.paint(painter);
}

std::optional<QImage> BoardRenderer::renderIfNeeded(View& root, double scale) {
    if (!root.needsRender()) return std::nullopt;
    // The flag is lowered before painting, so one change yields one image.
    root.clearNeedsRender();
    return render(root, scale);
}
