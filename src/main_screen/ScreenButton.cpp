/*
 * Paints a fixed-size button by asking ScreenIcons for its current image on every paint. The
 * setters repaint only when something actually changes. NoFocus keeps keyboard focus off it.
 */
#include "main_screen/ScreenButton.h"

#include "main_screen/ScreenIcons.h"

#include <QPainter>

ScreenButton::ScreenButton(const QString& image, QSize size, QWidget* parent)
    : QAbstractButton(parent), m_image(image), m_size(size) {
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ScreenButton::setImages(const QString& image, const QString& selectedImage) {
    if (image == m_image && selectedImage == m_selectedImage) return;
    m_image = image;
    m_selectedImage = selectedImage;
    update();
}

void ScreenButton::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    update();
}

QString ScreenButton::currentImage() const {
    // An empty selected image falls back to the normal one.
    return m_selected && !m_selectedImage.isEmpty() ? m_selectedImage : m_image;
}

void ScreenButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Disabled (0.4) wins over pressed (0.6). The pixmap is redrawn at the widget's device pixel
    // ratio on every paint.
    if (!isEnabled()) p.setOpacity(0.4);
    else if (isDown() && m_darkens) p.setOpacity(0.6);
    p.drawPixmap(rect(), ScreenIcons::pixmap(currentImage(), size(), devicePixelRatioF()));
}
