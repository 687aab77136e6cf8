#pragma once
#include <QWidget>
#include <cstdint>

// A round check mark: a blue disc with a white tick when checked; otherwise
// an open white circle (style 0) or a pale disc with the tick (style 1).
class SSCheckMark : public QWidget {
    Q_OBJECT
public:
    explicit SSCheckMark(QWidget* parent = nullptr);

    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    // 0 open circle, 1 grayed out; other values draw nothing when unchecked.
    int64_t checkMarkStyle() const { return m_style; }
    void setCheckMarkStyle(int64_t style);

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawRectChecked(QPainter& p, const QRectF& r);
    void drawRectGrayedOut(QPainter& p, const QRectF& r);
    void drawRectOpenCircle(QPainter& p, const QRectF& r);

    bool m_checked = false;
    int64_t m_style = 0;
};
