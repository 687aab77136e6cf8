#pragma once
#include <optional>

// The camera settings the capture's focus, exposure, white-balance and zoom
// controls need. A device answers "unsupported" (no range, no value, a refused
// set) for what it cannot do; the test pattern and movie files support nothing.
enum class CameraControl : int {
    FocusAuto = 0,         // 1 continuous auto focus, 0 manual (lens held)
    FocusAbsolute = 1,     // lens position, device units
    ExposureAuto = 2,      // 1 automatic exposure, 0 manual
    WhiteBalanceAuto = 3,  // 1 automatic white balance, 0 held
    ZoomAbsolute = 4,      // zoom position, device units (minimum = no zoom)
};

struct CameraControlRange {
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
};

class CameraControls {
public:
    virtual ~CameraControls() = default;
    // Nothing when the control is not supported.
    virtual std::optional<CameraControlRange> range(CameraControl control) const = 0;
    virtual std::optional<int> value(CameraControl control) const = 0;
    // False when the control is unsupported or the device refused the value.
    virtual bool setValue(CameraControl control, int value) = 0;

    bool isSupported(CameraControl control) const { return range(control).has_value(); }
};

class UnsupportedCameraControls final : public CameraControls {
public:
    std::optional<CameraControlRange> range(CameraControl) const override { return std::nullopt; }
    std::optional<int> value(CameraControl) const override { return std::nullopt; }
    bool setValue(CameraControl, int) override { return false; }
};
