#pragma once
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <functional>

// A small picture of the video canvas with one picture on it at its canvas rectangle.
// The picture can be dragged; the handler gets its new top-left corner in canvas units.
class CanvasPreview : public QWidget {
    Q_OBJECT
public:
    explicit CanvasPreview(QWidget* parent = nullptr);

    void setCanvas(const QSizeF& canvas);
    void setPicture(const QImage& picture, const QRectF& canvasRect, double opacity = 1.0);
    void setDragHandler(std::function<void(const QPointF&)> handler) { m_dragged = std::move(handler); }

    // Canvas units to widget pixels and back.
    double viewScale() const;
    QPointF toWidget(const QPointF& canvasPoint) const;
    QPointF toCanvas(const QPointF& widgetPoint) const;
    QRectF pictureRectInWidget() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF canvasInWidget() const;

    QSizeF m_canvas{1920, 1080};
    QImage m_picture;
    QRectF m_rect;
    double m_opacity = 1.0;
    std::function<void(const QPointF&)> m_dragged;
    bool m_dragging = false;
    QPointF m_grabOffset;  // canvas units from the picture's corner to the pointer
};
