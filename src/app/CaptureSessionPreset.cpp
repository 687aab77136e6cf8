/*
 * Maps a preset name to its picture size by exact, case-sensitive comparison against the four
 * sized preset names.
 */
#include "app/CaptureSessionPreset.h"

QSize CaptureSessionPreset::size(const QString& preset) {
    if (preset == QLatin1String(AVCaptureSessionPreset640x480)) return {640, 480};
    if (preset == QLatin1String(AVCaptureSessionPresetiFrame960x540)) return {960, 540};
    if (preset == QLatin1String(AVCaptureSessionPreset1280x720)) return {1280, 720};
    if (preset == QLatin1String(AVCaptureSessionPreset1920x1080)) return {1920, 1080};
    return {};
}
