/*
 * Builds and paints a flat button whose own paintEvent draws an image and the button's text side
 * by side. layout() is a pure function of the widget size, the image size and the side, so the
 * drawing code and any caller can compute the same rectangles; each setter calls update() so the
 * next paint uses the new values.
 */
#include "app/MyButton.h"

#include <QPainter>

namespace {
constexpr int kRightMargin = 20;
constexpr int kTitleGap = 10;
constexpr int kTitleDrop = 2;
}  // namespace

std::unique_ptr<MyButton> MyButton::button(const QRect& frame, const QString& title, const QImage& image) {
    auto made = std::make_unique<MyButton>();
    made->setGeometry(frame);
    made->setImage(image);
    made->setTitle(title);
    made->setImageAtRight(false);
    return made;
}

MyButton::MyButton(QWidget* parent) : QPushButton(parent) {
    QFont font = this->font();
    font.setPointSizeF(14);
    setFont(font);
    setFlat(true);
}

void MyButton::setImage(const QImage& image) {
    m_image = image;
    update();
}

void MyButton::setImageAtRight(bool right) {
    m_imageAtRight = right;
    update();
}

// Left case, 200×40 button and 24×24 image: image (0, 8, 24, 24), title from x = 34, y = 2 at
// 166×38. Right case: image x = 200 − 24 − 20 = 156, title (0, 0, 156, 40). Widths are clamped at
// zero when the image is wider than the button.
MyButton::Layout MyButton::layout(QSize size, QSize imageSize, bool imageAtRight) {
    const int w = size.width(), h = size.height();
    const int iw = imageSize.width(), ih = imageSize.height();
    Layout out;
    if (imageAtRight) {
        out.image = QRect(w - iw - kRightMargin, (h - ih) / 2, iw, ih);
        out.title = QRect(0, 0, std::max(0, out.image.left()), h);
    } else {
        out.image = QRect(0, (h - ih) / 2, iw, ih);
        const int x = iw + kTitleGap;
        out.title = QRect(x, kTitleDrop, std::max(0, w - x), std::max(0, h - kTitleDrop));
    }
    return out;
}

void MyButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Layout at = layout(size(), m_image.size(), m_imageAtRight);
    // A null image is skipped, but its empty size still places the title, so the title starts at x
    // = 10.
    if (!m_image.isNull()) p.drawImage(at.image, m_image);
    p.setFont(font());
    p.setPen(isDown() ? QColor(Qt::lightGray) : QColor(Qt::white));
    p.drawText(at.title, Qt::AlignCenter, text());
}
