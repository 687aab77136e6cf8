#pragma once

// Focus, exposure and white-balance modes as the camera controls number them.
enum class TQFocusMode : int {
    Locked = 0,
    AutoFocus = 1,  // focus once, then locked
    ContinuousAutoFocus = 2,
};

enum class TQExposureMode : int {
    Locked = 0,
    AutoExpose = 1,  // expose once, then locked
    ContinuousAutoExposure = 2,
    Custom = 3,
};

enum class TQWhiteBalanceMode : int {
    Locked = 0,
    AutoWhiteBalance = 1,  // balance once, then locked
    ContinuousAutoWhiteBalance = 2,
};
