#pragma once
#include <QString>
#include <optional>
#include <vector>

// One picture format a camera offers: a pixel format (named as libavdevice's
// input_format option knows it: "mjpeg", "yuyv422", ...), a size, and the frame
// rates offered at that size, highest first.
struct CameraFormat {
    QString pixelFormat;
    int width = 0;
    int height = 0;
    std::vector<double> frameRates;

    double maxFrameRate() const { return frameRates.empty() ? 0.0 : frameRates.front(); }
    bool offersFrameRate(double rate) const;
    bool operator==(const CameraFormat&) const = default;
};

// What the capture above asks a source for: picture size and frame rate.
struct CaptureFormat {
    int width = 1280;
    int height = 720;
    int frameRate = 30;
    bool operator==(const CaptureFormat&) const = default;
};

struct CameraFormatChoice {
    CameraFormat format;
    double frameRate = 0;
};

// The offered format that serves a request best: the exact size when offered,
// else the size nearest in area; at that size, the format offering the rate
// nearest to the one asked for (uncompressed formats win ties, they need no
// decoding). Nothing when nothing is offered.
std::optional<CameraFormatChoice> chooseCameraFormat(const std::vector<CameraFormat>& formats,
                                                     const CaptureFormat& request);
