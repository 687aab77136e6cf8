/*
 * Lists the cameras the capture can open, probing each /dev/video<N> node with V4L2 ioctls in
 * device-number order and then appending a built-in test pattern. readCamera() opens a node and
 * keeps it only if it captures video and offers at least one format. It gathers every format's
 * discrete sizes and size ranges into one DiscoveredCamera. offersSize() and offersWidth() then
 * say whether a requested size fits any of them.
 */
#include "app/CameraDiscovery.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Closes the descriptor when it goes out of scope, so every early return in readCamera releases
// the device. Copying is deleted because a copy would close the descriptor twice.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Repeats the ioctl when a signal interrupts it, so EINTR is never mistaken for the end of a list.
int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do {
        r = ::ioctl(fd, request, arg);
    } while (r == -1 && errno == EINTR);
    return r;
}

bool inRange(int value, int min, int max, int step) {
    if (value < min || value > max) return false;
    // A step of 0 or 1 accepts any value between the bounds. Otherwise the value must sit a whole
    // number of steps above min; with min 2 and step 2, 1920 fits and 1921 does not.
    return step <= 1 || (value - min) % step == 0;
}

// The device's formats and their sizes; false when it is no video capture device.
bool readCamera(const QString& path, DiscoveredCamera& camera) {
    Fd fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return false;

    v4l2_capability cap{};
    if (xioctl(fd.get(), VIDIOC_QUERYCAP, &cap) != 0) return false;
    // When the driver reports per-node capabilities, those describe this node alone. The plain
    // field covers the whole device and could report capture on a node that has none.
    const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    v4l2_buf_type type;
    if (caps & V4L2_CAP_VIDEO_CAPTURE) type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    else if (caps & V4L2_CAP_VIDEO_CAPTURE_MPLANE) type = V4L2_BUF_TYPE_VIDEO_CAPTURE_MPLANE;
    else return false;  // metadata and output nodes of the same camera

    camera.uniqueId = path;
    // The card name sits in a fixed-size buffer that need not end in a zero byte, hence strnlen.
    camera.name = QString::fromUtf8(reinterpret_cast<const char*>(cap.card),
                                    static_cast<int>(strnlen(reinterpret_cast<const char*>(cap.card), sizeof cap.card)));
    if (camera.name.isEmpty()) camera.name = path;

    bool anyFormat = false;
    // Both enumerations run until the ioctl fails, which is how V4L2 ends a list. A size already
    // listed by another format is kept only once.
    for (uint32_t i = 0;; ++i) {
        v4l2_fmtdesc fmt{};
        fmt.index = i;
        fmt.type = type;
        if (xioctl(fd.get(), VIDIOC_ENUM_FMT, &fmt) != 0) break;
        anyFormat = true;
        for (uint32_t j = 0;; ++j) {
            v4l2_frmsizeenum size{};
            size.index = j;
            size.pixel_format = fmt.pixelformat;
            if (xioctl(fd.get(), VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                const QSize s(static_cast<int>(size.discrete.width), static_cast<int>(size.discrete.height));
                if (!camera.frameSizes.contains(s)) camera.frameSizes.append(s);
            } else {
                const auto& w = size.stepwise;
                camera.sizeRanges.append({QSize(int(w.min_width), int(w.min_height)),
                                          QSize(int(w.max_width), int(w.max_height)),
                                          QSize(int(w.step_width), int(w.step_height))});
                break;  // a ranged format has one entry
            }
        }
    }
    if (!anyFormat) return false;
    camera.maxZoomFactor = CameraDiscovery::kDigitalZoomLimit;
    return true;
}

}  // namespace

bool DiscoveredCamera::offersSize(const QSize& size) const {
    if (frameSizes.contains(size)) return true;
    return std::any_of(sizeRanges.begin(), sizeRanges.end(), [&](const SizeRange& r) {
        return inRange(size.width(), r.min.width(), r.max.width(), r.step.width()) &&
               inRange(size.height(), r.min.height(), r.max.height(), r.step.height());
    });
}

bool DiscoveredCamera::offersWidth(int width) const {
    if (std::any_of(frameSizes.begin(), frameSizes.end(), [&](const QSize& s) { return s.width() == width; }))
        return true;
    return std::any_of(sizeRanges.begin(), sizeRanges.end(), [&](const SizeRange& r) {
        return inRange(width, r.min.width(), r.max.width(), r.step.width());
    });
}

QList<DiscoveredCamera> CameraDiscovery::cameras() {
    QList<DiscoveredCamera> all = v4l2Cameras();
    all.append(testPattern());
    return all;
}

QList<DiscoveredCamera> CameraDiscovery::v4l2Cameras(const QString& devDir) {
    QList<std::pair<int, QString>> nodes;
    const QDir dir(devDir);
    for (const QString& entry : dir.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files)) {
        bool ok = false;
        // mid(5) drops the "video" prefix, and names whose remainder is not a number are skipped.
        // Sorting the (number, path) pairs orders them numerically, so video2 comes before
        // video10.
        const int number = entry.mid(5).toInt(&ok);
        if (ok && number >= 0) nodes.append({number, dir.filePath(entry)});
    }
    std::sort(nodes.begin(), nodes.end());

    QList<DiscoveredCamera> found;
    for (const auto& node : nodes) {
        DiscoveredCamera camera;
        if (readCamera(node.second, camera)) found.append(std::move(camera));
    }
    return found;
}

DiscoveredCamera CameraDiscovery::testPattern() {
    DiscoveredCamera camera;
    camera.uniqueId = QString::fromLatin1(kTestPatternId);
    camera.name = QStringLiteral("Test Pattern");
    camera.isTestPattern = true;
    camera.sizeRanges.append({QSize(2, 2), QSize(3840, 2160), QSize(2, 2)});
    camera.maxZoomFactor = kDigitalZoomLimit;
    return camera;
}
