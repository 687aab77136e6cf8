/*
 * Tracks the window's brightness. scheduleScreenDimming arms a timer that sets 0 only if the link
 * still exists. turnOffScreenDimming cancels the timer, clears the flag and restores the saved
 * brightness. changed fires only on a real change.
 */
#include "main_screen/ScreenDimmer.h"

#include "app/Settings.h"
#include "platform/UserDefaults.h"

#include <cmath>

ScreenDimmer::ScreenDimmer(Settings& settings, UserDefaults& defaults, Scheduler& scheduler, Services services)
    : m_settings(settings), m_defaults(defaults), m_scheduler(scheduler), m_services(std::move(services)) {}

void ScreenDimmer::scheduleScreenDimming() {
    // The flag stays set after the timer fires, until turnOffScreenDimming, so repeated commands
    // never restart the delay.
    if (m_dimmingIsOn) return;
    const bool linked = m_services.linkExists && m_services.linkExists();
    // With the setting off or no link, nothing is armed and the flag stays false.
    if (!m_settings.dimDisplayWhenConnectedToRemote() || !linked) return;
    m_dimmingIsOn = true;
    m_brightnessTimer = ScheduledTimer(m_scheduler, m_scheduler.after(kDimDelaySeconds, [this] {
        m_brightnessTimer.release();
        turnBrightnessDown();
    }));
}

void ScreenDimmer::turnBrightnessDown() {
    // If the link is gone when the timer fires, the brightness stays as it is, but the flag
    // remains set.
    if (m_services.linkExists && m_services.linkExists()) setBrightness(0);
}

void ScreenDimmer::turnOffScreenDimming() {
    m_brightnessTimer.reset();
    m_dimmingIsOn = false;
    setBrightness(savedBrightness());
}

double ScreenDimmer::savedBrightness() const {
    // A missing or broken value must not leave the window dark.
    const double saved = m_defaults.doubleForKey(kBrightnessKey);
    // Examples: 0, 1.5 or NaN give 1.0, while 0.5 is kept.
    return std::isfinite(saved) && saved > 0 && saved <= 1 ? saved : 1.0;
}

void ScreenDimmer::setBrightness(double brightness) {
    // Exact comparison: restoring an unchanged value does not call changed.
    if (brightness == m_brightness) return;
    m_brightness = brightness;
    if (m_services.changed) m_services.changed();
}
