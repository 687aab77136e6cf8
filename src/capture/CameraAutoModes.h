#pragma once
#include "platform/camera/CameraControls.h"

#include <mutex>

// The focus, exposure and white-balance modes of one camera over its on/off
// automatic controls: 0 locked (automatic off, the value it found is held),
// 1 once, 2 continuous. A camera can only switch its automatic on or off, so
// "once" switches it on and reads as once until lockAutoOnce() switches off
// what is still in that state; the owner calls it when the automatic has had
// time to settle. A camera without the control reads as continuous (it does
// its own thing) and refuses every mode. Safe to use from any thread.
class CameraAutoModes {
public:
    enum class Setting : int { Focus = 0, Exposure = 1, WhiteBalance = 2 };

    explicit CameraAutoModes(CameraControls& controls);
    CameraAutoModes(const CameraAutoModes&) = delete;
    CameraAutoModes& operator=(const CameraAutoModes&) = delete;

    int mode(Setting setting) const;
    bool isModeSupported(Setting setting, int mode) const;
    // False when the mode is not supported or the camera refused it.
    bool setMode(Setting setting, int mode);
    // Holds what every "once" setting has found (automatic off).
    void lockAutoOnce();
    bool autoOncePending() const;

private:
    static CameraControl controlFor(Setting setting);
    bool hasAutoControl(Setting setting) const;

    CameraControls& m_controls;
    mutable std::mutex m_mutex;
    bool m_once[3] = {false, false, false};
};
