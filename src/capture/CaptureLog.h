#pragma once

// The log category of the capture code: the camera, the microphone and the
// movie writers.
inline constexpr const char* kCaptureLog = "vardlo.capture";
