/*
 * Turns a V4L2 camera into capture workers. The constructor reads the device's formats once and
 * picks one for the current request, applyCaptureFormat replaces that pick, and makeVideoWorker
 * opens the device through libavdevice with the picked pixel format, size and rate as options. The
 * resulting CameraVideoWorker pulls decoded pictures, converts them and stamps each with its
 * arrival time, while sound comes from a MicrophoneWorker. m_request and m_choice are read and
 * written only under m_mutex.
 */
#include "platform/camera/V4l2CameraSource.h"

#include "platform/camera/CaptureTime.h"
#include "platform/camera/FrameConverter.h"
#include "platform/camera/MediaDecoder.h"
#include "platform/camera/MicrophoneWorker.h"
#include "platform/camera/V4l2Device.h"

#include <QObject>
#include <cmath>

namespace {
class CameraVideoWorker final : public CaptureWorker {
public:
    explicit CameraVideoWorker(std::unique_ptr<MediaDecoder> decoder)
        : m_decoder(std::move(decoder)), m_converter(FrameConverter::Untagged::Bt601) {}

    // The start time and joining flag are ignored because stamps come from the clock. Again means
    // no picture yet, so the loop sleeps 2000 µs and returns once sleepFor reports false. Any
    // status other than Frame or Again ends the worker with an error report.
    void run(std::stop_token stop, int64_t, bool, CaptureSink& sink) override {
        LibAv::FramePtr picture(av_frame_alloc());
        int64_t last = 0;
        while (picture && !stop.stop_requested()) {
            const MediaDecoder::Status status = m_decoder->next(picture.get());
            if (status == MediaDecoder::Status::Again) {
                if (!CaptureTime::sleepFor(stop, 2000)) return;
                continue;
            }
            if (status != MediaDecoder::Status::Frame) {
                sink.reportError(stop, QObject::tr("The camera stopped delivering pictures"));
                return;
            }
            // Keeps stamps strictly increasing even when the clock repeats a microsecond: with
            // last = 1000 and now = 1000, the picture gets 1001.
            const int64_t now = std::max(CaptureTime::nowUs(), last + 1);
            MutableVideoFramePtr frame = m_converter.convert(picture.get());
            // Unreferenced right after conversion so the next decoder call can fill the same
            // AVFrame again.
            av_frame_unref(picture.get());
            // A null conversion counts as one dropped frame and leaves last unchanged.
            if (!frame) {  // a damaged picture
                sink.countDroppedFrames(1);
                continue;
            }
            frame->setPtsUs(now);
            last = now;
            sink.deliverFrame(stop, std::move(frame));
        }
    }

private:
    std::unique_ptr<MediaDecoder> m_decoder;
    FrameConverter m_converter;
};
}  // namespace

// Members initialise in declaration order, so m_request is already default-constructed when
// chooseCameraFormat first reads it. m_controls is built from the same device path.
V4l2CameraSource::V4l2CameraSource(const QString& devicePath, const QString& label, int position)
    : m_path(devicePath), m_label(label), m_position(position), m_formats(V4l2Device::formats(devicePath)),
      m_choice(chooseCameraFormat(m_formats, m_request)), m_controls(devicePath) {}

V4l2CameraSource::~V4l2CameraSource() { stop(); }

CaptureFormat V4l2CameraSource::activeFormat() const {
    std::lock_guard lock(m_mutex);
    // With no pick (nothing fits, or the device listed no formats), the request is returned as it
    // was. Otherwise the rate is rounded, so 29.97 becomes 30.
    if (!m_choice) return m_request;
    return {m_choice->format.width, m_choice->format.height, static_cast<int>(std::lround(m_choice->frameRate))};
}

void V4l2CameraSource::applyCaptureFormat(const CaptureFormat& format) {
    std::lock_guard lock(m_mutex);
    m_request = format;
    m_choice = chooseCameraFormat(m_formats, format);
}

Result<std::unique_ptr<CaptureWorker>> V4l2CameraSource::makeVideoWorker() {
    using Opened = Result<std::unique_ptr<CaptureWorker>>;
    // Devices are registered first so the lookup for the video4linux2 input format can succeed.
    LibAv::registerDevices();
    const AVInputFormat* v4l2 = av_find_input_format("video4linux2");
    if (!v4l2) return Opened::failure(QObject::tr("This build cannot read cameras"));
    AVDictionary* options = nullptr;
    {
        // The pick is read under the lock and turned into options here, so a concurrent
        // applyCaptureFormat cannot change it half-way. Without a pick, no options are set.
        std::lock_guard lock(m_mutex);
        if (m_choice) {
            const CameraFormat& format = m_choice->format;
            av_dict_set(&options, "input_format", format.pixelFormat.toLatin1().constData(), 0);
            av_dict_set(&options, "video_size",
                        QStringLiteral("%1x%2").arg(format.width).arg(format.height).toLatin1().constData(), 0);
            // Six significant digits, so 29.97 is passed as "29.97" and 30 as "30".
            av_dict_set(&options, "framerate", QByteArray::number(m_choice->frameRate, 'g', 6).constData(), 0);
        }
    }
    auto decoder = std::make_unique<MediaDecoder>();
    const Result<> opened = decoder->open(m_path, v4l2, &options, AVMEDIA_TYPE_VIDEO, true);
    // Freed whether or not the open succeeded.
    av_dict_free(&options);
    if (!opened) return Opened::failure(QObject::tr("The camera %1 cannot be opened: %2").arg(m_label, opened.errorText()));
    return Opened(std::make_unique<CameraVideoWorker>(std::move(decoder)));
}

std::unique_ptr<CaptureWorker> V4l2CameraSource::makeAudioWorker(const QString& preferredInput) {
    return std::make_unique<MicrophoneWorker>(preferredInput);
}
