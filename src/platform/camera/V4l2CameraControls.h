#pragma once
#include "platform/camera/CameraControls.h"

#include <QString>
#include <mutex>

// Camera controls of a V4L2 device, set through its own file descriptor (V4L2
// lets controls change on a second open while another one streams).
class V4l2CameraControls final : public CameraControls {
public:
    explicit V4l2CameraControls(const QString& devicePath);
    ~V4l2CameraControls() override;
    V4l2CameraControls(const V4l2CameraControls&) = delete;
    V4l2CameraControls& operator=(const V4l2CameraControls&) = delete;

    std::optional<CameraControlRange> range(CameraControl control) const override;
    std::optional<int> value(CameraControl control) const override;
    bool setValue(CameraControl control, int value) override;

private:
    bool menuOffers(unsigned id, int item) const;
    mutable std::mutex m_mutex;
    int m_fd = -1;
};
