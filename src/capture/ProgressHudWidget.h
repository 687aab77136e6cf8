#pragma once
#include "capture/ProgressHud.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;

// Draws a ProgressHud's state: a dark grey bezel with white content in the
// middle of the view it covers, which it keeps from clicks while shown.
// A view that lets clicks through to what lies behind it (the camera
// screen's picture) would let them through the HUD too, so the HUD then
// lies over it as a child of the first widget that takes clicks, stacked
// just above it. While its button shows, the HUD has the keyboard: Return,
// Enter and Escape press the button, the keys of the screen under it do not
// act (a KeyboardLayer), and the keyboard goes back where it was when the
// button goes.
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
    void keyPressEvent(QKeyEvent* event) override;
    // The view under the HUD takes no clicks while it is shown.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutButton();
    void followView();
    void stackOverView();
    void takeKeyboard();
    void giveKeyboardBack();
    void keepToastsOffTheButton();

    QPointer<QWidget> m_view;
    // The view's ancestors up to this widget's parent: their moves move the view.
    std::vector<QPointer<QWidget>> m_between;
    QPointer<QWidget> m_focusBefore;
    ProgressHud::State m_state;
    std::function<void()> m_buttonAction;
    QPushButton* m_button;
    QTimer m_spin;
    int m_step = 0;
};
