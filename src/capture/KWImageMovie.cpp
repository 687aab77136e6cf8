#include "capture/KWImageMovie.h"

#include "capture/KWImageMovieManager.h"
#include "platform/Log.h"
#include "platform/camera/FrameConverter.h"
#include "platform/camera/MediaDecoder.h"

#include <QFileInfo>
#include <QObject>
#include <algorithm>

namespace {
constexpr const char* kLog = "vardlo.capture";
constexpr AVRational kMicroseconds{1, 1000000};
}  // namespace

KWImageMovie::KWImageMovie(const QString& url, KWImageMovieManager& manager) : m_url(url), m_manager(manager) {}

// An open still queued would use this source.
KWImageMovie::~KWImageMovie() { m_manager.mainSerializationQueue().sync([] {}); }

void KWImageMovie::setDelegate(KWImageMovieDelegate* delegate) {
    std::lock_guard lock(m_mutex);
    m_delegate = delegate;
}

void KWImageMovie::startProcessing() {
    m_finished = false;
    DispatchGroup& group = m_manager.readingAllReadyDispatchGroup();
    group.enter();
    // The manager outlives the composition, and with it this task.
    m_manager.mainSerializationQueue().async([this, &group] {
        open();
        group.leave();
    });
}

void KWImageMovie::open() {
    auto decoder = std::make_unique<MediaDecoder>();
    QString error;
    if (!QFileInfo(m_url).isFile())
        error = QObject::tr("No such movie file: %1").arg(m_url);
    else if (const Result<> opened = decoder->open(m_url, nullptr, nullptr, AVMEDIA_TYPE_VIDEO, false); !opened)
        error = QObject::tr("The movie %1 cannot be opened: %2").arg(QFileInfo(m_url).fileName(), opened.errorText());
    std::lock_guard lock(m_mutex);
    if (!error.isEmpty()) {
        Log::warning(kLog, error);
        m_error = error;
        return;
    }
    const AVStream* stream = decoder->stream();
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_durationUs = av_rescale_q(stream->duration, stream->time_base, kMicroseconds);
    else if (decoder->format()->duration != AV_NOPTS_VALUE && decoder->format()->duration > 0)
        m_durationUs = av_rescale_q(decoder->format()->duration, AVRational{1, AV_TIME_BASE}, kMicroseconds);
    m_decoder = std::move(decoder);
    m_converter = std::make_unique<FrameConverter>();
}

QString KWImageMovie::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

double KWImageMovie::progress() const {
    const int64_t duration = m_durationUs.load();
    return duration > 0 ? std::clamp(double(m_lastFrameUs.load()) / double(duration), 0.0, 1.0) : 0.0;
}

bool KWImageMovie::renderNextFrame() {
    if (m_finished) return false;
    MutableVideoFramePtr frame;
    {
        std::lock_guard lock(m_mutex);
        if (!m_decoder) return false;
        LibAv::FramePtr picture(av_frame_alloc());
        if (!picture) return false;
        for (;;) {
            const MediaDecoder::Status status = m_decoder->next(picture.get());
            if (status == MediaDecoder::Status::Again) continue;
            if (status == MediaDecoder::Status::Error) {
                m_error = QObject::tr("The movie cannot be read: %1").arg(m_decoder->errorString());
                Log::warning(kLog, m_error);
                break;
            }
            if (status == MediaDecoder::Status::End) {
                if (m_shouldRepeat && m_decoder->rewind()) {
                    m_loopOffsetUs = m_lastFrameUs + std::max<int64_t>(1, m_frameStepUs);
                    m_startPts = INT64_MIN;
                    continue;
                }
                break;
            }
            const AVStream* stream = m_decoder->stream();
            const int64_t pts = picture->best_effort_timestamp;
            if (m_startPts == INT64_MIN && pts != AV_NOPTS_VALUE) m_startPts = pts;
            const int64_t relative =
                pts == AV_NOPTS_VALUE ? m_lastFrameUs.load() : av_rescale_q(pts - m_startPts, stream->time_base, kMicroseconds);
            frame = m_converter->convert(picture.get());
            av_frame_unref(picture.get());
            if (!frame) {
                m_error = QObject::tr("The movie's pictures cannot be converted");
                Log::warning(kLog, m_error);
                break;
            }
            const int64_t at = std::max(m_loopOffsetUs + relative, m_lastFrameUs.load() + (m_lastFrameUs > 0 ? 1 : 0));
            if (at > m_lastFrameUs) m_frameStepUs = at - m_lastFrameUs;
            frame->setPtsUs(at);
            m_lastFrameUs = at;
            break;
        }
    }
    if (!frame) {
        finish(true);
        return false;
    }
    sendFrame(frame);
    return true;
}

void KWImageMovie::finish(bool tellDelegate) {
    if (m_finished.exchange(true)) return;
    if (!tellDelegate) return;
    std::lock_guard lock(m_mutex);
    if (m_delegate) m_delegate->didCompletePlayingMovie();
}

void KWImageMovie::endProcessing() { finish(true); }

void KWImageMovie::cancelProcessing() { finish(false); }
