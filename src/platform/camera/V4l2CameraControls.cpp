/*
 * Maps the application's camera controls onto the V4L2 controls of a device opened at
 * construction. range queries the limits, value reads the current setting, and setValue checks
 * against range before writing. Automatic exposure, which is a menu on the device, is presented as
 * 0 for manual and 1 for automatic and translated in both directions. The mutex serialises the
 * ioctl calls; setValue takes it only after range has returned, because range locks it itself.
 */
#include "platform/camera/V4l2CameraControls.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
unsigned controlId(CameraControl control) {
    switch (control) {
    case CameraControl::FocusAuto: return V4L2_CID_FOCUS_AUTO;
    case CameraControl::FocusAbsolute: return V4L2_CID_FOCUS_ABSOLUTE;
    case CameraControl::ExposureAuto: return V4L2_CID_EXPOSURE_AUTO;
    case CameraControl::WhiteBalanceAuto: return V4L2_CID_AUTO_WHITE_BALANCE;
    case CameraControl::ZoomAbsolute: return V4L2_CID_ZOOM_ABSOLUTE;
    }
    return 0;
}

// Retries an ioctl interrupted by a signal, so a stray signal is not taken as failure.
int xioctl(int fd, unsigned long request, void* argument) {
    int result;
    do {
        result = ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}
}  // namespace

V4l2CameraControls::V4l2CameraControls(const QString& devicePath) {
    // On failure m_fd stays negative, and range, value and setValue then answer nothing or false.
    m_fd = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

V4l2CameraControls::~V4l2CameraControls() {
    if (m_fd >= 0) ::close(m_fd);
}

// Takes no lock of its own; range and setValue call it with the mutex already held.
bool V4l2CameraControls::menuOffers(unsigned id, int item) const {
    v4l2_querymenu menu{};
    menu.id = id;
    menu.index = static_cast<unsigned>(item);
    return xioctl(m_fd, VIDIOC_QUERYMENU, &menu) == 0;
}

std::optional<CameraControlRange> V4l2CameraControls::range(CameraControl control) const {
    std::lock_guard lock(m_mutex);
    if (m_fd < 0) return std::nullopt;
    v4l2_queryctrl query{};
    query.id = controlId(control);
    // A disabled control counts as missing.
    if (xioctl(m_fd, VIDIOC_QUERYCTRL, &query) != 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED)) return std::nullopt;
    if (control == CameraControl::ExposureAuto) {
        // A menu on the device; offered here as manual (0) or automatic (1).
        const bool manual = menuOffers(query.id, V4L2_EXPOSURE_MANUAL);
        const bool automatic = menuOffers(query.id, V4L2_EXPOSURE_AUTO) ||
                               menuOffers(query.id, V4L2_EXPOSURE_APERTURE_PRIORITY);
        // Exposure is offered only when the menu has both a manual item and an automatic one.
        if (!manual || !automatic) return std::nullopt;
        return CameraControlRange{0, 1, 1, query.default_value == V4L2_EXPOSURE_MANUAL ? 0 : 1};
    }
    // A step of 0 from the driver is reported as 1.
    return CameraControlRange{query.minimum, query.maximum, query.step > 0 ? query.step : 1, query.default_value};
}

std::optional<int> V4l2CameraControls::value(CameraControl control) const {
    std::lock_guard lock(m_mutex);
    if (m_fd < 0) return std::nullopt;
    v4l2_control current{};
    current.id = controlId(control);
    if (xioctl(m_fd, VIDIOC_G_CTRL, &current) != 0) return std::nullopt;
    // Any mode other than manual, aperture priority included, reads as automatic (1).
    if (control == CameraControl::ExposureAuto) return current.value == V4L2_EXPOSURE_MANUAL ? 0 : 1;
    return current.value;
}

bool V4l2CameraControls::setValue(CameraControl control, int value) {
    const auto limits = range(control);
    // For exposure the value is checked against the 0..1 range before translation.
    if (!limits || value < limits->minimum || value > limits->maximum) return false;
    std::lock_guard lock(m_mutex);
    v4l2_control wanted{};
    wanted.id = controlId(control);
    wanted.value = value;
    if (control == CameraControl::ExposureAuto) {
        if (value == 0) {
            wanted.value = V4L2_EXPOSURE_MANUAL;
        } else {
            // Webcams usually offer only aperture priority as their automatic mode.
            wanted.value = menuOffers(wanted.id, V4L2_EXPOSURE_AUTO) ? V4L2_EXPOSURE_AUTO
                                                                      : V4L2_EXPOSURE_APERTURE_PRIORITY;
        }
    }
    return xioctl(m_fd, VIDIOC_S_CTRL, &wanted) == 0;
}
