#pragma once
#include "main_screen/ExternalScreen.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

class NotificationCenter;
class QScreen;
class Scheduler;
class SoundPlayer;

// The external display on a desktop: follows the application's screens (added,
// removed, resized) and the camera window's screen, and shows an arena board window
// on every other screen. Made while the setting is on; released when it goes off.
// Main thread only; the centre, scheduler and sound player outlive it.
class DesktopExternalScreen final : public QObject {
    Q_OBJECT
public:
    DesktopExternalScreen(QWidget* cameraWindow, NotificationCenter& center, Scheduler& scheduler, SoundPlayer& sounds);
    ~DesktopExternalScreen() override;

    const ExternalScreen& screens() const { return m_screens; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QScreen* screen);
    void followCameraWindow();

    QPointer<QWidget> m_cameraWindow;
    QPointer<QWindow> m_cameraNativeWindow;
    ExternalScreen m_screens;
};
