#pragma once
#include "platform/Scheduler.h"

#include <functional>

class Settings;
class UserDefaults;

// Darkens the camera window while a remote drives the camera: the remote's dim
// command starts a 3 s timer, after which the window goes dark (brightness 0)
// when the link still exists. While the timer exists (pending, or fired and
// not yet ended) further dim commands are ignored. Any ending event (input on
// the window, the settings or the board editor opened, the link gone, the
// application no longer active) restores the brightness saved under
// "SettingsBrightnessKey". Only the window is darkened: the desktop's
// backlight, the recording and the stream are never touched.
//
// No widgets (ScreenDimmingView draws it). Thread: GUI thread; the scheduler
// and the settings are not owned and must outlive it.
class ScreenDimmer {
public:
    struct Services {
        std::function<bool()> linkExists;  // the remote link object exists
        std::function<void()> changed;     // the brightness changed
    };

    static constexpr double kDimDelaySeconds = 3;
    static constexpr const char* kBrightnessKey = "SettingsBrightnessKey";

    ScreenDimmer(Settings& settings, UserDefaults& defaults, Scheduler& scheduler, Services services);

    bool screenDimmingIsOn() const { return m_dimmingIsOn; }
    // The window's brightness: 1 is as it is, 0 is black.
    double brightness() const { return m_brightness; }
    bool isDimmed() const { return m_brightness < 1; }

    void scheduleScreenDimming();
    void turnBrightnessDown();
    void turnOffScreenDimming();

private:
    void setBrightness(double brightness);
    double savedBrightness() const;

    Settings& m_settings;
    UserDefaults& m_defaults;
    Scheduler& m_scheduler;
    Services m_services;
    ScheduledTimer m_brightnessTimer;
    bool m_dimmingIsOn = false;  // the timer exists, pending or fired
    double m_brightness = 1;
};
