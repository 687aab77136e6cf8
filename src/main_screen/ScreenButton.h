#pragma once
#include <QAbstractButton>
#include <QString>

// A round image button of the camera screen: its normal or selected image
// (ScreenIcons), dimmed while disabled, darker while pressed when it darkens.
class ScreenButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ScreenButton(const QString& image, QSize size, QWidget* parent = nullptr);

    void setImages(const QString& image, const QString& selectedImage);
    void setDarkensWhenTouched(bool on) { m_darkens = on; }
    // Selected shows the selected image; the controller decides, not the click.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString currentImage() const;
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_image;
    QString m_selectedImage;
    QSize m_size;
    bool m_darkens = true;
    bool m_selected = false;
};
