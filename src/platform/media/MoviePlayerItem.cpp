/*
 * Plays a movie asset against a clock that can be paused, decoding one picture ahead. play and
 * pause fold the time run on the clock into m_playedSeconds under m_clockMutex, so the item's time
 * is the finished stretches plus the one running now. copyPixelBufferForItemTime, under
 * m_readMutex, pulls pictures through readAhead until the next one is later than the asked time,
 * keeps the last one not later, converts it and stamps it with its movie time. The decoder,
 * converter and frame are made on the first read, and a failure ends the item with its reason
 * kept.
 */
#include "platform/media/MoviePlayerItem.h"

#include "platform/camera/FrameConverter.h"
#include "platform/camera/LibAv.h"
#include "platform/camera/MediaDecoder.h"
#include "platform/media/MediaTime.h"

#include <QFileInfo>
#include <QObject>
#include <cmath>

namespace {
using MediaTime::kMicroseconds;
}

MoviePlayerItem::MoviePlayerItem(MovieAssetPtr asset, const Clock& clock) : m_asset(std::move(asset)), m_clock(clock) {}

MoviePlayerItem::~MoviePlayerItem() = default;

void MoviePlayerItem::play() {
    std::lock_guard lock(m_clockMutex);
    if (m_playing) return;
    m_playing = true;
    m_playingSince = m_clock.now();
}

void MoviePlayerItem::pause() {
    std::lock_guard lock(m_clockMutex);
    if (!m_playing) return;
    // Adding the stretch since play is what makes the time stand still while paused; a second
    // pause returns early above, so no stretch is counted twice.
    m_playedSeconds += m_clock.now() - m_playingSince;
    m_playing = false;
}

bool MoviePlayerItem::isPlaying() const {
    std::lock_guard lock(m_clockMutex);
    return m_playing;
}

int64_t MoviePlayerItem::currentTimeUs() const {
    std::lock_guard lock(m_clockMutex);
    // Example: 2.0 s played before, playing since 10.0 and now 10.5 on the clock gives 2.5 s,
    // returned as 2500000.
    const double seconds = m_playedSeconds + (m_playing ? m_clock.now() - m_playingSince : 0.0);
    return std::llround(seconds * 1e6);
}

bool MoviePlayerItem::hasEnded() const {
    std::lock_guard lock(m_readMutex);
    return m_ended;
}

QString MoviePlayerItem::error() const {
    std::lock_guard lock(m_readMutex);
    return m_error;
}

// Decodes the next picture into m_next; false at the end or after an error (m_ended then set).
bool MoviePlayerItem::readAhead() {
    const QString name = m_asset ? QFileInfo(m_asset->path()).fileName() : QString();
    const auto end = [this](const QString& error) {
        m_ended = true;
        m_error = error;
        return false;
    };
    if (!m_asset) return end(QObject::tr("No movie to play"));
    // Made on the first read, so creating the item decodes nothing; the caller holds m_readMutex.
    if (!m_decoder) {
        Result<std::unique_ptr<MediaDecoder>> reader = m_asset->makeVideoReader();
        if (!reader) return end(reader.errorText());
        m_decoder = std::move(reader).value();
        m_converter = std::make_unique<FrameConverter>();
        m_next.reset(av_frame_alloc());
        if (!m_next) return end(QObject::tr("Out of memory"));
    }
    for (;;) {
        const MediaDecoder::Status status = m_decoder->next(m_next.get());
        if (status == MediaDecoder::Status::Again) continue;
        if (status == MediaDecoder::Status::Error)
            return end(QObject::tr("The movie %1 cannot be read: %2").arg(name, m_decoder->errorString()));
        if (status == MediaDecoder::Status::End)
            return end(m_decoded > 0 ? QString()
                                     : QObject::tr("The movie %1 has no picture that can be shown. Choose another movie.")
                                           .arg(name));
        const int64_t pts = m_next->best_effort_timestamp;
        // The first stamped picture becomes time 0. Example: time base 1/90000 and first pts 9000,
        // a pts of 12000 is 3000 ticks, or 33333 microseconds.
        if (m_firstPts == INT64_MIN && pts != AV_NOPTS_VALUE) m_firstPts = pts;
        // A picture with no stamp, or before any stamp was seen, is put 1 microsecond after the
        // one before, so times keep rising.
        const int64_t at = pts == AV_NOPTS_VALUE || m_firstPts == INT64_MIN
                               ? m_nextUs + 1
                               : av_rescale_q(pts - m_firstPts, m_decoder->stream()->time_base, kMicroseconds);
        if (m_decoded > 0 && at <= m_nextUs) {  // out of order: a display would never show it
            av_frame_unref(m_next.get());
            continue;
        }
        ++m_decoded;
        m_nextUs = at;
        m_hasNext = true;
        return true;
    }
}

MutableVideoFramePtr MoviePlayerItem::copyPixelBufferForItemTime(int64_t itemTimeUs) {
    std::lock_guard lock(m_readMutex);
    if (m_ended) return nullptr;
    LibAv::FramePtr due;
    int64_t dueUs = -1;
    for (;;) {
        // Each turn takes the waiting picture as due if it is not later than itemTimeUs, dropping
        // the one taken before. Example: pictures at 0, 33333 and 66666, asked for 50000, take 0
        // and then 33333 and stop with 66666 left waiting. When reading ends, a picture already
        // due is still returned.
        if (!m_hasNext && !readAhead()) break;
        if (m_nextUs > itemTimeUs) break;
        if (!due) due.reset(av_frame_alloc());
        if (!due) {
            m_ended = true;
            m_error = QObject::tr("Out of memory");
            return nullptr;
        }
        av_frame_unref(due.get());
        av_frame_move_ref(due.get(), m_next.get());
        dueUs = m_nextUs;
        m_hasNext = false;
    }
    // Nothing due that was not taken already; asking twice for the same time gives null the second
    // time.
    if (dueUs < 0) return nullptr;
    MutableVideoFramePtr frame = m_converter->convert(due.get());
    if (!frame) {
        m_ended = true;
        m_error = QObject::tr("The pictures of the movie %1 cannot be converted").arg(QFileInfo(m_asset->path()).fileName());
        return nullptr;
    }
    frame->setPtsUs(dueUs);
    return frame;
}
