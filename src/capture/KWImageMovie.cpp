/*
 * Feeds pictures from a movie into the capture chain in one of two ways. With a player item,
 * startProcessing starts a display-link thread that samples the item at display refresh. Without
 * one, it opens a decoder, either from a given asset or queued on the manager's serialization
 * queue inside the reading dispatch group. The caller then pulls pictures through renderNextFrame,
 * which decodes, loops, stamps rising times and can pace to real time. finish does its work once,
 * however many paths reach it, and is where the delegate hears of completion.
 */
#include "capture/KWImageMovie.h"

#include "capture/CaptureLog.h"
#include "capture/KWImageMovieManager.h"
#include "capture/KWImageMovieWriter.h"
#include "platform/Log.h"
#include "platform/camera/FrameConverter.h"
#include "platform/camera/MediaDecoder.h"
#include "platform/media/MediaTime.h"

#include <QFileInfo>
#include <QObject>
#include <algorithm>
#include <pthread.h>

namespace {
using MediaTime::kMicroseconds;
// How often a player item's source looks for a new picture: a display's refresh.
constexpr double kRefreshSeconds = 1.0 / 60.0;

// Empty when the item or its asset is missing, so the delegating constructors never dereference a
// null.
QString urlOf(const MoviePlayerItemPtr& item) { return item && item->asset() ? item->asset()->path() : QString(); }
}  // namespace

KWImageMovie::KWImageMovie(const QString& url, MovieAssetPtr asset, MoviePlayerItemPtr playerItem,
                           KWImageMovieManager& manager, Sleeper& sleeper)
    : m_url(url), m_playerItem(std::move(playerItem)), m_manager(manager), m_sleeper(sleeper),
      m_asset(std::move(asset)) {}

KWImageMovie::KWImageMovie(const QString& url, KWImageMovieManager& manager, Sleeper& sleeper)
    : KWImageMovie(url, nullptr, nullptr, manager, sleeper) {}

// A null asset leaves the url empty, and startProcessing then takes the queued open path with that
// empty url.
KWImageMovie::KWImageMovie(MovieAssetPtr asset, KWImageMovieManager& manager, Sleeper& sleeper)
    : KWImageMovie(asset ? asset->path() : QString(), asset, nullptr, manager, sleeper) {}

KWImageMovie::KWImageMovie(MoviePlayerItemPtr playerItem, KWImageMovieManager& manager, Sleeper& sleeper)
    : KWImageMovie(urlOf(playerItem), playerItem ? playerItem->asset() : nullptr, playerItem, manager, sleeper) {}

// Stopping the link first keeps its thread from calling process on a half-destroyed object.
KWImageMovie::~KWImageMovie() {
    stopDisplayLink();
    // An open still queued would use this source.
    m_manager.mainSerializationQueue().sync([] {});
}

MovieAssetPtr KWImageMovie::asset() const {
    std::lock_guard lock(m_mutex);
    return m_asset;
}

void KWImageMovie::setDelegate(KWImageMovieDelegate* delegate) {
    std::lock_guard lock(m_delegateMutex);
    m_delegate = delegate;
}

void KWImageMovie::enableSynchronizedEncodingUsingMovieWriter(KWImageMovieWriter& movieWriter) {
    // Only marks the writer as not encoding live video. Nothing else ties the two together here.
    movieWriter.setEncodingLiveVideo(false);
}

void KWImageMovie::startProcessing() {
    // A running link is stopped before a restart. The stop source is replaced because finish
    // requested stop on the old one, and pace would otherwise sleep on a stopped token.
    stopDisplayLink();
    m_finished = false;
    m_stop = std::stop_source();
    if (m_playerItem) {
        // The duration feeds progress(). With no asset it keeps its earlier value.
        if (m_asset) m_durationUs = m_asset->durationUs();
        m_displayLink = std::jthread([this](std::stop_token stop) { runDisplayLink(stop); });
        return;
    }
    if (MovieAssetPtr given = asset()) {
        makeReader(given);
        return;
    }
    // The group is entered before the task is queued, so anyone waiting on the group cannot pass
    // before this open has run.
    DispatchGroup& group = m_manager.readingAllReadyDispatchGroup();
    group.enter();
    // The manager outlives the composition, and with it this task.
    m_manager.mainSerializationQueue().async([this, &group] {
        open();
        group.leave();
    });
}

// The tracks are loaded first, then the reader is made from them.
void KWImageMovie::open() { makeReader(MovieAsset::load(m_url)); }

// A failure from loading or from making the reader ends in fail and changes no member. On success
// all four members are set together under the mutex.
void KWImageMovie::makeReader(const Result<MovieAssetPtr>& asset) {
    Result<std::unique_ptr<MediaDecoder>> reader =
        asset ? asset.value()->makeVideoReader() : Result<std::unique_ptr<MediaDecoder>>(asset.error());
    if (!reader) {
        fail(reader.errorText());
        return;
    }
    std::lock_guard lock(m_mutex);
    m_asset = asset.value();
    m_durationUs = m_asset->durationUs();
    m_decoder = std::move(reader).value();
    m_converter = std::make_unique<FrameConverter>();
}

void KWImageMovie::fail(const QString& error) {
    Log::warning(kCaptureLog, error);
    std::lock_guard lock(m_mutex);
    m_error = error;
}

QString KWImageMovie::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

double KWImageMovie::progress() const {
    const int64_t duration = m_durationUs.load();
    // The last stamp as a fraction of the duration, clamped to 0..1, or 0 when the duration is
    // unknown. Looping stamps keep rising, so this stays at 1 after the first pass.
    return duration > 0 ? std::clamp(double(m_lastFrameUs.load()) / double(duration), 0.0, 1.0) : 0.0;
}

bool KWImageMovie::renderNextFrame() {
    // Player-item sources are driven by their own thread, not by this call.
    if (m_finished || m_playerItem) return false;
    MutableVideoFramePtr frame;
    QString error;
    {
        std::lock_guard lock(m_mutex);
        if (!m_decoder) return false;
        LibAv::FramePtr picture(av_frame_alloc());
        if (!picture) return false;
        for (;;) {
            const MediaDecoder::Status status = m_decoder->next(picture.get());
            // Again asks the decoder once more right away.
            if (status == MediaDecoder::Status::Again) continue;
            if (status == MediaDecoder::Status::Error) {
                error = QObject::tr("The movie %1 cannot be read: %2")
                            .arg(QFileInfo(m_url).fileName(), m_decoder->errorString());
                break;
            }
            if (status == MediaDecoder::Status::End) {
                // Going round again would find nothing either, for ever.
                if (m_picturesThisPass == 0) {
                    error = QObject::tr("The movie %1 has no picture that can be shown. Choose another movie.")
                                .arg(QFileInfo(m_url).fileName());
                    break;
                }
                // On a loop, the next pass starts one remembered frame step after the last stamp.
                // For example, a last stamp of 9 966 667 µs and a step of 33 333 give an offset of
                // 10 000 000. The next real timestamp becomes the new zero.
                if (m_shouldRepeat && m_decoder->rewind()) {
                    m_loopOffsetUs = m_lastFrameUs + std::max<int64_t>(1, m_frameStepUs);
                    m_startPts = INT64_MIN;
                    m_picturesThisPass = 0;
                    continue;
                }
                break;
            }
            const AVStream* stream = m_decoder->stream();
            const int64_t pts = picture->best_effort_timestamp;
            // The first real timestamp of a pass is its zero. A picture without one takes the last
            // stamp.
            if (m_startPts == INT64_MIN && pts != AV_NOPTS_VALUE) m_startPts = pts;
            const int64_t relative =
                pts == AV_NOPTS_VALUE ? m_lastFrameUs.load() : av_rescale_q(pts - m_startPts, stream->time_base, kMicroseconds);
            frame = m_converter->convert(picture.get());
            av_frame_unref(picture.get());
            if (!frame) {
                error = QObject::tr("The pictures of the movie %1 cannot be converted").arg(QFileInfo(m_url).fileName());
                break;
            }
            ++m_picturesThisPass;
            // After the first, stamps always rise by at least 1 µs, whatever the file says. For
            // example, a last stamp of 100 000 and an offset plus relative time of 99 000 give 100
            // 001. The first picture may be stamped 0.
            const int64_t at = std::max(m_loopOffsetUs + relative, m_lastFrameUs.load() + (m_lastFrameUs > 0 ? 1 : 0));
            // The step remembered here spaces the first picture of the next loop.
            if (at > m_lastFrameUs) m_frameStepUs = at - m_lastFrameUs;
            frame->setPtsUs(at);
            m_lastFrameUs = at;
            break;
        }
    }
    if (!error.isEmpty()) fail(error);
    // No picture means the end, a decode error or a failed conversion. Each of these finishes the
    // source and tells the delegate.
    if (!frame) {
        finish(true);
        return false;
    }
    if (m_playAtActualSpeed) pace(frame->ptsUs());
    // An end or cancel during pace sets the flag, and the picture is dropped.
    if (m_finished) return false;  // ended while it waited
    process(frame);
    return true;
}

void KWImageMovie::pace(int64_t frameUs) {
    const Clock& clock = m_sleeper.clock();
    // The first paced picture, or one not later than the last, only sets the reference. For
    // example, a picture at 1.000 s sent at clock 5.0, then one at 1.040 s with the clock at 5.01,
    // waits 0.03 s.
    if (m_pacedFrameUs >= 0 && frameUs > m_pacedFrameUs) {
        const double wait = m_pacedAt + double(frameUs - m_pacedFrameUs) / 1e6 - clock.now();
        // The sleep is given the current stop token, the one finish requests stop on.
        if (wait > 0) m_sleeper.sleepFor(wait, m_stop.get_token());
    }
    m_pacedFrameUs = frameUs;
    m_pacedAt = clock.now();
}

void KWImageMovie::process(const VideoFramePtr& frame) {
    // Benchmarking times sendFrame on the sleeper's clock and logs each frame. The running totals,
    // kept under their own mutex, give finish its average.
    if (!m_runBenchmark) {
        sendFrame(frame);
        return;
    }
    const Clock& clock = m_sleeper.clock();
    const double start = clock.now();
    sendFrame(frame);
    const double seconds = clock.now() - start;
    int64_t count = 0;
    {
        std::lock_guard lock(m_benchmarkMutex);
        count = ++m_benchmarkFrames;
        m_benchmarkSeconds += seconds;
    }
    Log::info(kCaptureLog,
              QStringLiteral("movie %1: frame %2 took %3 ms")
                  .arg(QFileInfo(m_url).fileName(), QString::number(count), QString::number(seconds * 1000.0, 'f', 3)));
}

void KWImageMovie::runDisplayLink(std::stop_token stop) {
    pthread_setname_np(pthread_self(), "movie display");
    MoviePlayerItem& item = *m_playerItem;
    while (!stop.stop_requested() && !m_finished) {
        // A null result sends nothing. The picture's own time becomes the progress stamp.
        if (MutableVideoFramePtr frame = item.copyPixelBufferForItemTime(item.currentTimeUs())) {
            m_lastFrameUs = frame->ptsUs();
            process(frame);
        }
        // The item's error, if any, is recorded before finish tells the delegate.
        if (item.hasEnded()) {
            if (!item.error().isEmpty()) fail(item.error());
            finish(true);
            return;
        }
        // Sleeps with the thread's own stop token, which stopDisplayLink requests.
        m_sleeper.sleepFor(kRefreshSeconds, stop);
    }
}

// Joins the pacing thread, except from itself (a delegate ending the source
// from its callback): that thread ends when the callback returns.
void KWImageMovie::stopDisplayLink() {
    if (!m_displayLink.joinable()) return;
    m_displayLink.request_stop();
    // Joining a std::thread from itself throws, so the thread is detached instead.
    if (m_displayLink.get_id() == std::this_thread::get_id()) {
        m_displayLink.detach();
        return;
    }
    m_displayLink.join();
}

void KWImageMovie::finish(bool tellDelegate) {
    // exchange lets only the first caller go on, whether that is end, cancel or either thread.
    if (m_finished.exchange(true)) return;
    m_stop.request_stop();
    if (m_runBenchmark) {
        std::lock_guard lock(m_benchmarkMutex);
        if (m_benchmarkFrames > 0)
            Log::info(kCaptureLog,
                      QStringLiteral("movie %1: average frame time %2 ms over %3 frames")
                          .arg(QFileInfo(m_url).fileName(),
                               QString::number(m_benchmarkSeconds * 1000.0 / double(m_benchmarkFrames), 'f', 3),
                               QString::number(m_benchmarkFrames)));
    }
    // cancelProcessing passes false, so the delegate hears nothing.
    if (!tellDelegate) return;
    std::lock_guard lock(m_delegateMutex);
    // The callback runs with the delegate mutex held, so setDelegate waits until it returns.
    if (m_delegate) m_delegate->didCompletePlayingMovie();
}

void KWImageMovie::endProcessing() {
    // finish first sets the flag that ends the link's loop, then the thread is stopped, or
    // detached when this is called from that thread.
    finish(true);
    stopDisplayLink();
}

void KWImageMovie::cancelProcessing() {
    // Same order as endProcessing, but the delegate is not told.
    finish(false);
    stopDisplayLink();
}
