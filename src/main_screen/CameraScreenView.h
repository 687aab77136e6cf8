#pragma once
#include <QWidget>

class MainViewController;

// The main camera screen's widget: the camera picture with the board over it
// and the top bar. It only draws the controller's state and forwards input.
class CameraScreenView : public QWidget {
    Q_OBJECT
public:
    explicit CameraScreenView(MainViewController& controller, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MainViewController& m_controller;
};
