#pragma once
#include <QImage>
#include <QPushButton>
#include <memory>

// A plain button with an image and a title beside it: title in the system
// font at 14 points, white, light grey while pressed. The image sits at the
// left with the title 10 pixels after it (2 lower), or at the right with a
// 20-pixel margin and the title before it.
class MyButton : public QPushButton {
    Q_OBJECT
public:
    static std::unique_ptr<MyButton> button(const QRect& frame, const QString& title, const QImage& image);
    explicit MyButton(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    QImage image() const { return m_image; }
    void setTitle(const QString& title) { setText(title); }
    void setImageAtRight(bool right);
    bool imageAtRight() const { return m_imageAtRight; }

    struct Layout {
        QRect image;
        QRect title;
    };
    // Where the image and the title go in a button of `size`.
    static Layout layout(QSize size, QSize imageSize, bool imageAtRight);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_imageAtRight = false;
};
