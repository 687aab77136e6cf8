#pragma once
#include "editors/LogoCropController.h"

#include <QImage>
#include <QRect>
#include <QWidget>

class LogoCropCanvas;

// The crop window of a team logo: the picture with the logo's rectangle over it. A drag
// inside the rectangle moves it; a drag at a corner, or the wheel over the picture,
// sizes it. The arrow keys move it (ten times as far with Shift), + and - size it.
// OK (or Enter) hands the rectangle back; Cancel (or Escape) hands nothing back.
// Closed any other way (its close box, with the board editor, by a quit) it is
// cancelled: a crop replaces a stored logo only once the user has said OK. GUI thread.
class LogoCropWidget : public QWidget {
    Q_OBJECT
public:
    // The window shows at most this much of the screen, so it fits a 1024 x 600 screen.
    static constexpr QSize kLargestCanvas{560, 360};
    static constexpr QSize kSmallestCanvas{240, 160};

    LogoCropWidget(const QImage& picture, QSize logoSize, QWidget* parent = nullptr);
    ~LogoCropWidget() override;

    LogoCropController& controller() { return m_controller; }
    const QImage& picture() const { return m_picture; }
    QWidget* canvas() const;
    // The rectangle as the canvas shows it (canvas pixels), and canvas pixels per picture pixel.
    QRectF rectOnCanvas() const;
    double canvasScale() const;

    // OK and Cancel, as their buttons.
    void accept();
    void reject();

signals:
    // OK: the part of the picture the logo is cut from.
    void cropped(const QRect& crop);
    // After OK or Cancel, once.
    void finished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QImage m_picture;
    LogoCropController m_controller;
    LogoCropCanvas* m_canvas = nullptr;
    bool m_finished = false;
};
