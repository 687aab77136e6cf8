/*
 * Draws the video canvas fitted and centred in the widget, with one picture at its canvas
 * rectangle. All widget geometry comes from canvasInWidget and viewScale, and the mapping
 * functions convert between the two spaces. A drag that starts on the picture reports each new
 * top-left corner, in canvas units, to the handler. The preview does not move the picture itself;
 * the owner calls setPicture with the new rectangle.
 */
#include "editors/CanvasPreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CanvasPreview::CanvasPreview(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 90);
    setCursor(Qt::OpenHandCursor);
}

void CanvasPreview::setCanvas(const QSizeF& canvas) {
    // Refusing an empty size keeps the canvas width non-zero for the divisions in sizeHint and
    // viewScale.
    if (canvas.isEmpty()) return;
    m_canvas = canvas;
    update();
}

void CanvasPreview::setPicture(const QImage& picture, const QRectF& canvasRect, double opacity) {
    m_picture = picture;
    m_rect = canvasRect;
    m_opacity = opacity;
    update();
}

QSize CanvasPreview::sizeHint() const {
    const int width = 320;
    // A 1920x1080 canvas gives 320x180.
    return QSize(width, static_cast<int>(width * m_canvas.height() / m_canvas.width()));
}

QRectF CanvasPreview::canvasInWidget() const {
    // A 400x180 widget and a 1920x1080 canvas give a fitted size of 320x180 at x offset 40, with a
    // scale of 1/6.
    const QSizeF fitted = m_canvas.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

double CanvasPreview::viewScale() const { return canvasInWidget().width() / m_canvas.width(); }

QPointF CanvasPreview::toWidget(const QPointF& p) const { return canvasInWidget().topLeft() + p * viewScale(); }

QPointF CanvasPreview::toCanvas(const QPointF& p) const {
    const double s = viewScale();
    // A widget with no size has scale 0, and any point then maps to the canvas origin.
    return s > 0 ? (p - canvasInWidget().topLeft()) / s : QPointF();
}

QRectF CanvasPreview::pictureRectInWidget() const {
    return QRectF(toWidget(m_rect.topLeft()), m_rect.size() * viewScale());
}

void CanvasPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF canvas = canvasInWidget();
    painter.fillRect(canvas, QColor(58, 74, 60));
    painter.setPen(QColor(255, 255, 255, 60));
    painter.drawLine(QPointF(canvas.center().x(), canvas.top()), QPointF(canvas.center().x(), canvas.bottom()));
    painter.drawLine(QPointF(canvas.left(), canvas.center().y()), QPointF(canvas.right(), canvas.center().y()));
    const QRectF target = pictureRectInWidget();
    painter.setOpacity(m_opacity);
    if (!m_picture.isNull())
        painter.drawImage(target, m_picture);
    else
        painter.fillRect(target, QColor(255, 255, 255, 90));
    painter.setOpacity(1);
    painter.setPen(QPen(QColor(255, 214, 0), 1, Qt::DashLine));
    painter.drawRect(target);
}

void CanvasPreview::mousePressEvent(QMouseEvent* event) {
    // Only a left press on the picture starts a drag.
    if (event->button() != Qt::LeftButton || !pictureRectInWidget().contains(event->position())) return;
    m_dragging = true;
    // Keeping the offset holds the grabbed point under the pointer instead of jumping the corner
    // to it.
    m_grabOffset = toCanvas(event->position()) - m_rect.topLeft();
    setCursor(Qt::ClosedHandCursor);
}

void CanvasPreview::mouseMoveEvent(QMouseEvent* event) {
    // Without a handler a drag reports nothing, and the picture stays where setPicture put it.
    if (!m_dragging || !m_dragged) return;
    m_dragged(toCanvas(event->position()) - m_grabOffset);
}

void CanvasPreview::mouseReleaseEvent(QMouseEvent* event) {
    // The release reports the final position once more before the drag ends.
    if (m_dragging && m_dragged) m_dragged(toCanvas(event->position()) - m_grabOffset);
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
}
