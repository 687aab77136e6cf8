#pragma once
#include <QSize>
#include <QString>

// Names of the camera capture presets. A preset asks the camera for one
// picture size; "High" leaves the size to the camera (its best).
class CaptureSessionPreset {
public:
    CaptureSessionPreset() = delete;

    static constexpr const char* AVCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
    static constexpr const char* AVCaptureSessionPresetiFrame960x540 = "AVCaptureSessionPresetiFrame960x540";
    static constexpr const char* AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
    static constexpr const char* AVCaptureSessionPreset1920x1080 = "AVCaptureSessionPreset1920x1080";
    static constexpr const char* AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";

    // The picture size a preset asks for; an empty size for "High" and for unknown names.
    static QSize size(const QString& preset);
};
