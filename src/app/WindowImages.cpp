/*
 * Draws widgets into images. toImage renders one widget tree at a chosen pixel ratio, and
 * screenshot uses it to compose the application's visible top-level windows onto a black canvas
 * the size of the primary screen.
 */
#include "app/WindowImages.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QImage WindowImages::toImage(QWidget* view, double scale) {
    if (!view) return {};
    // A scale that is not positive uses the widget's own ratio; a 200x100 widget at ratio 2 gives
    // a 400x200 image that paints at 200x100.
    const double ratio = scale > 0 ? scale : view->devicePixelRatioF();
    QImage image(view->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // The transparent fill lets areas the widget does not paint stay see-through.
    image.fill(Qt::transparent);
    view->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

QImage WindowImages::screenshot() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect bounds = screen->geometry();
    const double ratio = screen->devicePixelRatio();
    QImage image(bounds.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Top-level widgets come in stacking order only from the window system; creation order stands in.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        QScreen* on = window->screen();
        // A window whose screen is unknown is still drawn.
        if (on && on != screen) continue;
        const QImage shot = toImage(window, ratio);
        // The position is in logical coordinates relative to the screen's top-left corner, and the
        // images' shared ratio maps each window 1:1.
        painter.drawImage(QRectF(window->geometry().topLeft() - bounds.topLeft(), QSizeF(window->size())), shot);
    }
    return image;
}
