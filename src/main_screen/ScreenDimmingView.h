#pragma once
#include <QWidget>

class MainViewController;

// The dark layer over the camera window while the screen is dimmed: black at
// the dimmer's brightness (opaque at 0), over every other child of the camera
// screen. It is a widget over the window, so the recording and the stream
// never see it. While it shows, any key, click, wheel or touch on the window
// only brings the picture back, as a tap does on a dimmed phone.
//
// Thread: GUI thread. A child of the camera screen; the controller must
// outlive it.
class ScreenDimmingView : public QWidget {
    Q_OBJECT
public:
    ScreenDimmingView(MainViewController& controller, QWidget* cameraScreen);
    ~ScreenDimmingView() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    bool belongsToWindow(QObject* object) const;

    MainViewController& m_controller;
    double m_shownBrightness = 1;
    bool m_swallowRelease = false;  // the release of the click or touch that restored the picture
    int m_restoringKey = 0;         // the key that restored the picture, while it is held
};
