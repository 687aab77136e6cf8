#pragma once
#include "platform/camera/CameraFormat.h"

#include <QString>
#include <optional>
#include <vector>

// Questions to a /dev/videoN node, asked with V4L2 ioctls.
class V4l2Device {
public:
    struct Info {
        QString path;
        QString card;     // the device's own name
        QString busInfo;  // tells two identical cameras apart
    };

    // The device when it is a video capture device that streams; nothing for
    // other nodes (metadata, encoders, output) and for non-devices.
    static std::optional<Info> queryCapture(const QString& path);
    // The pixel formats we can read ("mjpeg", "yuyv422", "nv12", "yuv420p"),
    // each size and its frame rates, largest sizes first.
    static std::vector<CameraFormat> formats(const QString& path);
    // /dev/videoN capture devices under a directory, by number.
    static std::vector<Info> captureDevices(const QString& deviceDir = QStringLiteral("/dev"));
};
