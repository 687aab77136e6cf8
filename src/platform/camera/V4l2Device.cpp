/*
 * Asks V4L2 device nodes what they are and what they can deliver, each query through a short-lived
 * Descriptor that opens the node non-blocking and closes it when the query returns. queryCapture
 * keeps only nodes that both capture video and stream. formats walks pixel formats, then frame
 * sizes, then frame intervals, turning driver ranges into a fixed list of common sizes and rates.
 * captureDevices scans a directory for videoN names and queries each. Nothing is kept between
 * calls.
 */
#include "platform/camera/V4l2Device.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
class Descriptor {
public:
    explicit Descriptor(const QString& path)
        : m_fd(::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    bool valid() const { return m_fd >= 0; }
    // Retries when a signal interrupts the ioctl and reports success only for a zero result. The
    // enumeration loops below stop at the first false, which is how the end of a driver's list
    // shows.
    bool ask(unsigned long request, void* argument) const {
        int result;
        do {
            result = ioctl(m_fd, request, argument);
        } while (result == -1 && errno == EINTR);
        return result == 0;
    }

private:
    int m_fd;
};

// Formats with no name here are skipped by formats(), so only these four are ever offered.
QString pixelFormatName(uint32_t fourcc) {
    switch (fourcc) {
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG: return QStringLiteral("mjpeg");
    case V4L2_PIX_FMT_YUYV: return QStringLiteral("yuyv422");
    case V4L2_PIX_FMT_NV12: return QStringLiteral("nv12");
    case V4L2_PIX_FMT_YUV420: return QStringLiteral("yuv420p");
    default: return {};
    }
}

// The fixed-size V4L2 text fields need not end in a NUL, so reading stops at the first NUL or at
// size, whichever comes first.
QString text(const uint8_t* bytes, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes), int(strnlen(reinterpret_cast<const char*>(bytes), size)));
}

// Frame rates at one size. A range is offered as the usual rates inside it.
std::vector<double> frameRates(const Descriptor& device, uint32_t fourcc, uint32_t width, uint32_t height) {
    std::vector<double> rates;
    v4l2_frmivalenum interval{};
    interval.pixel_format = fourcc;
    interval.width = width;
    interval.height = height;
    // Intervals are seconds per frame, so a rate is denominator / numerator: 1/30 gives 30. A zero
    // numerator is skipped.
    for (interval.index = 0; device.ask(VIDIOC_ENUM_FRAMEINTERVALS, &interval); ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            if (interval.discrete.numerator > 0)
                rates.push_back(double(interval.discrete.denominator) / interval.discrete.numerator);
            continue;
        }
        // A stepwise or continuous answer comes as a single entry, so the loop ends after it. The
        // shortest interval gives the fastest rate: min 1/60 and max 1/5 keep all eight usual
        // rates, and a zero numerator ends the loop without adding any.
        const auto& range = interval.stepwise;
        if (range.min.numerator == 0 || range.max.numerator == 0) break;
        const double fastest = double(range.min.denominator) / range.min.numerator;
        const double slowest = double(range.max.denominator) / range.max.numerator;
        for (double rate : {60.0, 50.0, 30.0, 25.0, 24.0, 15.0, 10.0, 5.0})
            if (rate <= fastest + 0.01 && rate >= slowest - 0.01) rates.push_back(rate);
        break;
    }
    // Fastest first. Rates within 0.01 of the one kept before them are dropped, so 30 and 30.004
    // leave only one.
    std::sort(rates.begin(), rates.end(), std::greater<>());
    rates.erase(std::unique(rates.begin(), rates.end(), [](double a, double b) { return std::abs(a - b) < 0.01; }),
                rates.end());
    return rates;
}
}  // namespace

std::optional<V4l2Device::Info> V4l2Device::queryCapture(const QString& path) {
    Descriptor device(path);
    if (!device.valid()) return std::nullopt;
    v4l2_capability capability{};
    if (!device.ask(VIDIOC_QUERYCAP, &capability)) return std::nullopt;
    // When the flag is set, device_caps describes this node alone rather than the whole physical
    // device, so nodes such as metadata ones are told apart.
    const uint32_t caps =
        (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) return std::nullopt;
    return Info{path, text(capability.card, sizeof capability.card), text(capability.bus_info, sizeof capability.bus_info)};
}

std::vector<CameraFormat> V4l2Device::formats(const QString& path) {
    std::vector<CameraFormat> list;
    Descriptor device(path);
    if (!device.valid()) return list;
    v4l2_fmtdesc description{};
    description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // Ends when VIDIOC_ENUM_FMT fails, which V4L2 uses to mark the end of the list.
    for (description.index = 0; device.ask(VIDIOC_ENUM_FMT, &description); ++description.index) {
        const QString name = pixelFormatName(description.pixelformat);
        if (name.isEmpty()) continue;
        v4l2_frmsizeenum size{};
        size.pixel_format = description.pixelformat;
        for (size.index = 0; device.ask(VIDIOC_ENUM_FRAMESIZES, &size); ++size.index) {
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                CameraFormat format{name, int(size.discrete.width), int(size.discrete.height),
                                    frameRates(device, size.pixel_format, size.discrete.width, size.discrete.height)};
                // A size with no usable frame rate is not offered.
                if (!format.frameRates.empty()) list.push_back(format);
                continue;
            }
            // A size range: offer the common sizes that fit it.
            const auto& range = size.stepwise;
            // Only these sizes are tried against a range; a range that holds none of them adds
            // nothing.
            static const uint32_t kCommon[][2] = {{640, 480}, {960, 540}, {1280, 720}, {1920, 1080}, {3840, 2160}};
            for (const auto& common : kCommon) {
                const uint32_t w = common[0], h = common[1];
                if (w < range.min_width || w > range.max_width || h < range.min_height || h > range.max_height) continue;
                // Each size must sit on the range's step from its minimum: with min_width 160 and
                // step 16, 640 passes because (640 − 160) % 16 = 0. A zero step is not checked.
                if ((range.step_width && (w - range.min_width) % range.step_width) ||
                    (range.step_height && (h - range.min_height) % range.step_height))
                    continue;
                CameraFormat format{name, int(w), int(h), frameRates(device, size.pixel_format, w, h)};
                if (!format.frameRates.empty()) list.push_back(format);
            }
            // A range is reported as one entry, so no further sizes are asked for.
            break;
        }
    }
    // Largest area first. The sort is stable, so equal areas keep the driver's order, and an MJPEG
    // 1280×720 listed before a YUYV 1280×720 stays first.
    std::stable_sort(list.begin(), list.end(), [](const CameraFormat& a, const CameraFormat& b) {
        return int64_t(a.width) * a.height > int64_t(b.width) * b.height;
    });
    return list;
}

std::vector<V4l2Device::Info> V4l2Device::captureDevices(const QString& deviceDir) {
    // Device nodes are system entries, hence QDir::System in the listing below. The captured
    // digits become the sort key.
    static const QRegularExpression kName(QStringLiteral("^video(\\d+)$"));
    std::vector<std::pair<int, Info>> found;
    const QDir dir(deviceDir);
    for (const QString& entry : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const auto match = kName.match(entry);
        if (!match.hasMatch()) continue;
        if (auto info = queryCapture(dir.filePath(entry))) found.emplace_back(match.captured(1).toInt(), *info);
    }
    // Sorted numerically, so video2 comes before video10, unlike the name order of entryList.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Info> devices;
    for (auto& [number, info] : found) devices.push_back(std::move(info));
    return devices;
}
