#pragma once
#include "platform/camera/CameraDevice.h"
#include "platform/camera/CameraSelection.h"

#include <optional>
#include <vector>

// The cameras of this machine as the capture sees them: the selected one is
// position 1 (back), a second V4L2 camera position 2 (front). With only the
// test pattern, a second test pattern plays the front camera so that camera
// switching works everywhere. The test pattern is always listed.
class CameraDevices {
public:
    explicit CameraDevices(std::vector<CameraDevice> devices, QString warning = {});

    // deviceDir is where /dev/videoN nodes are looked for (tests pass their own).
    static CameraDevices discover(const CameraSelection& selection = {},
                                  const QString& deviceDir = QStringLiteral("/dev"));

    const std::vector<CameraDevice>& devices() const { return m_devices; }
    std::optional<CameraDevice> deviceForPosition(int position) const;
    bool hasPosition(int position) const { return deviceForPosition(position).has_value(); }
    // The test pattern plays this position (1 or 2) from now on, in place of
    // a camera that failed.
    void useTestPatternAt(int position);
    // Why the selection could not be followed (then the test pattern stands in); empty otherwise.
    QString warning() const { return m_warning; }

private:
    std::vector<CameraDevice> m_devices;
    QString m_warning;
};
