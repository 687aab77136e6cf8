#pragma once
#include <QWidget>

class QVariantAnimation;

// The square shown where the camera focuses: a yellow one-pixel outline with
// a short tick inwards from the middle of each side. When shown it shrinks
// into place from one and a half times its size over 0.2 s, about its centre.
class CameraFocusSquare : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickLength = 5;
    static constexpr double kStartScale = 1.5;
    static constexpr int kShrinkMs = 200;

    explicit CameraFocusSquare(const QRect& frame, QWidget* parent = nullptr);

    // The geometry the square settles at; moving the square while it shrinks changes it.
    QRect restingGeometry() const { return m_resting; }
    void setRestingGeometry(const QRect& frame);
    // `frame` grown by `scale` about its centre.
    static QRect scaledAboutCentre(const QRect& frame, double scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect m_resting;
    QVariantAnimation* m_shrink;  // child
};
