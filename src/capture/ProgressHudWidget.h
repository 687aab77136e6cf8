#pragma once
#include "capture/ProgressHud.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class QPushButton;

// Draws a ProgressHud's state: a dark grey bezel with white content in the
// middle of the view it covers, which it keeps from clicks while shown.
class ProgressHudWidget final : public QWidget {
public:
    explicit ProgressHudWidget(QWidget* view);

    void setState(const ProgressHud::State& state, std::function<void()> buttonAction);
    // Fades out and deletes itself.
    void dismiss();
    QRect bezelRect() const;
    QPushButton* button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The view under the HUD takes no clicks while it is shown.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutButton();

    ProgressHud::State m_state;
    std::function<void()> m_buttonAction;
    QPushButton* m_button;
    QTimer m_spin;
    int m_step = 0;
};
