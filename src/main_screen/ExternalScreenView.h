#pragma once
#include "main_screen/ExternalScreen.h"
#include "main_screen/ExternalScreenViewController.h"

#include <QImage>
#include <QWidget>
#include <memory>

class QScreen;

// One external screen's window: paints its arena board full-screen on that screen.
// A top-level window of its own; it owns its board controller. Main thread only.
class ExternalScreenView final : public QWidget, public ExternalScreen::Window {
    Q_OBJECT
public:
    ExternalScreenView(QScreen* screen, const QRect& geometry, std::unique_ptr<ExternalScreenViewController> controller);
    ~ExternalScreenView() override;

    void setScreenGeometry(const QRect& geometry) override;
    ExternalScreenViewController& controller() { return *m_controller; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The board without its changing texts, drawn once per size.
    const QImage& background();

    std::unique_ptr<ExternalScreenViewController> m_controller;
    QImage m_background;
};
