/*
 * Maps three settings onto camera auto controls: locked writes 0, continuous writes 1, and once
 * writes 1 and also sets a flag in m_once that lockAutoOnce later turns into a lock. m_mutex
 * guards the flags in mode, setMode, lockAutoOnce and autoOncePending, together with the control
 * reads and writes inside those calls.
 */
#include "capture/CameraAutoModes.h"

namespace {
// These are the mode numbers that callers pass in and get back.
constexpr int kLocked = 0;
constexpr int kOnce = 1;
constexpr int kContinuous = 2;

int indexOf(CameraAutoModes::Setting setting) { return static_cast<int>(setting); }
}  // namespace

CameraAutoModes::CameraAutoModes(CameraControls& controls) : m_controls(controls) {}

CameraControl CameraAutoModes::controlFor(Setting setting) {
    switch (setting) {
    case Setting::Focus: return CameraControl::FocusAuto;
    case Setting::Exposure: return CameraControl::ExposureAuto;
    case Setting::WhiteBalance: return CameraControl::WhiteBalanceAuto;
    }
    // This is reached only by a value outside the enumerators.
    return CameraControl::FocusAuto;
}

bool CameraAutoModes::hasAutoControl(Setting setting) const {
    const auto range = m_controls.range(controlFor(setting));
    // A control counts as automatic only if its range covers both 0 and 1.
    return range && range->minimum <= 0 && range->maximum >= 1;
}

int CameraAutoModes::mode(Setting setting) const {
    std::lock_guard lock(m_mutex);
    // Without a usable control or readable value, continuous is reported.
    if (!hasAutoControl(setting)) return kContinuous;
    const auto value = m_controls.value(controlFor(setting));
    if (!value) return kContinuous;
    if (*value == 0) return kLocked;
    return m_once[indexOf(setting)] ? kOnce : kContinuous;
}

bool CameraAutoModes::isModeSupported(Setting setting, int mode) const {
    return mode >= kLocked && mode <= kContinuous && hasAutoControl(setting);
}

bool CameraAutoModes::setMode(Setting setting, int mode) {
    // A mode outside 0..2 is rejected before the lock is taken.
    if (!isModeSupported(setting, mode)) return false;
    std::lock_guard lock(m_mutex);
    if (!m_controls.setValue(controlFor(setting), mode == kLocked ? 0 : 1)) return false;
    // The flag changes only after the camera accepts the write, so a refused write keeps the
    // earlier state.
    m_once[indexOf(setting)] = mode == kOnce;
    return true;
}

void CameraAutoModes::lockAutoOnce() {
    std::lock_guard lock(m_mutex);
    for (Setting setting : {Setting::Focus, Setting::Exposure, Setting::WhiteBalance}) {
        bool& once = m_once[indexOf(setting)];
        if (!once) continue;
        once = false;
        // A refusal leaves the automatic running: it then reads as continuous.
        m_controls.setValue(controlFor(setting), 0);
    }
}

bool CameraAutoModes::autoOncePending() const {
    std::lock_guard lock(m_mutex);
    return m_once[0] || m_once[1] || m_once[2];
}
