/*
 * Plays a movie by keeping a clock-driven position on the GUI thread and handing all decoding to
 * the serial queue m_queue. open() builds the shared video Decoding and, when the file's audio
 * stream also opens, a SoundDecoding; play() starts a timer whose tick() works out the position
 * from the scheduler's clock, asks the queue for the picture due there and tops up the sound
 * output. Queue tasks hold shared pointers to the decoding state and a QPointer to the player, and
 * post their results through MainQueue, where they are dropped once the player is gone. Seeks
 * rewind a decoder on that same queue, so they take effect between requests.
 */
#include "media_library/MoviePlayer.h"

#include "media_library/MovieFrames.h"
#include "platform/camera/AudioResampler.h"
#include "platform/camera/MediaDecoder.h"

#include "platform/MainQueue.h"

#include <QPointer>
#include <algorithm>

// What the decoding queue owns: the decoder and the last picture it read.
struct MoviePlayer::Decoding {
    MediaDecoder decoder;
    LibAv::FramePtr pending;   // read but not yet due
    // Seconds of `pending`, from secondsOf.
    double pendingTime = -1;
    // Set when the decoder reports neither a frame nor Again; only a seek clears it, so later
    // requests stop reading.
    bool ended = false;
    std::atomic<bool> busy{false};  // one request at a time; ticks meanwhile are skipped
    // Set by the destructor; a frame loop under way checks it on each pass and stops.
    std::atomic<bool> cancelled{false};
};

// Audio decoder and resampler, used only from tasks on the decoding queue; `ended` is cleared only
// by the seek task in seekSound.
struct MoviePlayer::SoundDecoding {
    MediaDecoder decoder;
    AudioResampler resampler;
    bool ended = false;
};

namespace {
// Sound decoded ahead of the output.
constexpr double kSoundAhead = 0.5;

// The frame's best-effort timestamp in seconds; a frame without one counts as 0. Example: pts 3000
// with a time base of 1/1000 gives 3.0.
double secondsOf(const AVFrame* frame, AVRational timeBase) {
    const int64_t pts = frame->best_effort_timestamp;
    return pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts) * av_q2d(timeBase);
}
}  // namespace

MoviePlayer::MoviePlayer(Scheduler& scheduler, std::unique_ptr<SoundOutput> sound, QObject* parent)
    : QObject(parent), m_scheduler(scheduler),
      m_sound(sound ? std::move(sound) : SoundOutput::standard(scheduler.clock())), m_queue("movie-decoder") {}

// Queued tasks share Decoding and can outlive the player; the flag stops a frame loop early, and
// their posted results meet a null QPointer.
MoviePlayer::~MoviePlayer() {
    if (m_decoding) m_decoding->cancelled = true;
}

Result<> MoviePlayer::open(const QString& path) {
    auto decoding = std::make_shared<Decoding>();
    if (Result<> opened = decoding->decoder.openFile(path, AVMEDIA_TYPE_VIDEO); !opened) return opened;
    const AVFormatContext* format = decoding->decoder.format();
    // Duration comes in AV_TIME_BASE units (microseconds), e.g. 12,500,000 gives 12.5 s; an
    // unknown duration becomes 0, which play, tick and seek take as "no end".
    m_duration = format->duration > 0 ? static_cast<double>(format->duration) / AV_TIME_BASE : 0;
    m_decoding = std::move(decoding);
    // A movie without sound plays silent.
    auto sound = std::make_shared<SoundDecoding>();
    // The sound side is set only when the audio stream opens.
    if (sound->decoder.openFile(path, AVMEDIA_TYPE_AUDIO)) m_soundDecoding = std::move(sound);
    m_position = 0;
    // Target 0 lets the frame loop take the first picture even when its time is after 0.
    requestFrame(0, false);
    return {};
}

void MoviePlayer::play() {
    if (!m_decoding || isPlaying()) return;
    if (m_duration > 0 && m_position >= m_duration) seek(0);
    // tick derives the position from these two: the start position plus the clock time elapsed
    // since.
    m_startedAt = m_scheduler.clock().now();
    m_startPosition = m_position;
    if (m_soundDecoding) {
        m_sound->start();
        feedSound();
    }
    // Ticks come every kTick (1/30 s); isPlaying is true while this timer is active.
    m_timer = ScheduledTimer(m_scheduler, m_scheduler.every(kTick, [this] { tick(); }));
}

void MoviePlayer::pause() {
    m_timer.reset();
    if (m_soundDecoding) m_sound->stop();
}

void MoviePlayer::tick() {
    // Example: started at clock 100.0 from position 2.0; a tick at clock 101.5 gives 3.5.
    m_position = m_startPosition + (m_scheduler.clock().now() - m_startedAt);
    if (m_duration > 0 && m_position >= m_duration) {
        m_position = m_duration;
        pause();
        emit positionChanged(m_position);
        emit finished();
        return;
    }
    emit positionChanged(m_position);
    requestFrame(m_position, false);
    if (m_soundDecoding) feedSound();
}

void MoviePlayer::seek(double seconds) {
    if (!m_decoding) return;
    // With a known duration the range is [0, duration]; with none the upper bound is `seconds`
    // itself. Example: seek(-3) gives 0, seek(20) on a 12.5 s movie gives 12.5.
    m_position = std::clamp(seconds, 0.0, m_duration > 0 ? m_duration : seconds);
    // Resetting the clock reference lets a playing movie go on from the new position.
    m_startedAt = m_scheduler.clock().now();
    m_startPosition = m_position;
    emit positionChanged(m_position);
    requestFrame(m_position, true);
    if (m_soundDecoding) seekSound(m_position);
}

void MoviePlayer::requestFrame(double target, bool seeking) {
    const std::shared_ptr<Decoding> decoding = m_decoding;
    // A seek waits its turn; a tick while the decoder is busy is dropped.
    if (!seeking && decoding->busy.exchange(true)) return;
    // A seek marks the decoder busy outright, so ticks arriving before it runs are dropped.
    if (seeking) decoding->busy = true;
    m_queue.async([decoding, target, seeking, self = QPointer(this)] {
        MediaDecoder& decoder = decoding->decoder;
        const AVRational timeBase = decoder.stream()->time_base;
        if (seeking) {
            decoder.rewind();
            // Target in stream units, e.g. 5 s at a time base of 1/90000 gives 450000; the seek
            // lands on the keyframe at or before it and the flush drops frames from the old
            // position.
            const auto ts = static_cast<int64_t>(target / av_q2d(timeBase));
            av_seek_frame(decoder.format(), decoder.stream()->index, ts, AVSEEK_FLAG_BACKWARD);
            avcodec_flush_buffers(decoder.codec());
            decoding->pending.reset();
            decoding->ended = false;
        }
        // The latest picture due at `target`.
        LibAv::FramePtr due;
        double dueTime = -1;
        // Reads until it holds a frame starting after `target`; that frame stays pending for the
        // next request, and the last one at or before `target` becomes `due`.
        while (!decoding->cancelled) {
            if (!decoding->pending) {
                if (decoding->ended) break;
                LibAv::FramePtr frame(av_frame_alloc());
                const MediaDecoder::Status status = decoder.next(frame.get());
                if (status == MediaDecoder::Status::Again) continue;
                if (status != MediaDecoder::Status::Frame) {
                    decoding->ended = true;
                    break;
                }
                decoding->pendingTime = secondsOf(frame.get(), timeBase);
                decoding->pending = std::move(frame);
            }
            // The first picture is shown even when it starts a little late.
            if (decoding->pendingTime > target && (due || target > 0)) break;
            due = std::move(decoding->pending);
            dueTime = decoding->pendingTime;
        }
        QImage image = MovieFrames::toImage(due.get());
        // Cleared before posting so the next tick can queue a request; a null image (nothing due,
        // or no conversion) leaves the shown picture as it was.
        decoding->busy = false;
        if (image.isNull()) return;
        // The pointer is only looked at on the GUI thread.
        MainQueue::async([self, image = std::move(image), dueTime] {
            if (!self) return;
            self->m_frame = image;
            self->m_frameTime = dueTime;
            emit self->frameChanged();
        });
    });
}

void MoviePlayer::feedSound() {
    // Writes as much buffered PCM as the output takes. Example: 4096 bytes free and 10000 buffered
    // writes 4096 and keeps 5904.
    const qint64 room = std::min<qint64>(m_sound->bytesFree(), m_pcm.size());
    if (room > 0) {
        m_sound->write(m_pcm.left(room));
        m_pcm.remove(0, room);
    }
    // More is asked for, one request at a time, once less than half a second of bytes is buffered.
    if (!m_soundRequested && m_pcm.size() < kSoundAhead * SoundOutput::kBytesPerSecond) requestSound();
}

void MoviePlayer::requestSound() {
    m_soundRequested = true;
    m_queue.async([sound = m_soundDecoding, generation = m_soundGeneration, self = QPointer(this)] {
        std::vector<int16_t> samples;
        // Counts interleaved int16 samples: half a second at kSampleRate times kChannels; the last
        // frame converted may go past it.
        const auto wanted = static_cast<size_t>(kSoundAhead * AudioResampler::kSampleRate * AudioResampler::kChannels);
        LibAv::FramePtr frame(av_frame_alloc());
        while (frame && !sound->ended && samples.size() < wanted) {
            const MediaDecoder::Status status = sound->decoder.next(frame.get());
            if (status == MediaDecoder::Status::Again) continue;
            // A decode error or a failed conversion ends the sound like the end of the stream.
            if (status != MediaDecoder::Status::Frame || !sound->resampler.convert(frame.get(), samples)) sound->ended = true;
            av_frame_unref(frame.get());
        }
        QByteArray bytes(reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(samples.size() * sizeof(int16_t)));
        MainQueue::async([self, generation, bytes = std::move(bytes), ended = sound->ended] {
            // Bytes from a request made before a seek carry an older generation and are dropped.
            if (!self || generation != self->m_soundGeneration) return;
            self->m_pcm += bytes;
            // At the end nothing more is asked for until a seek.
            self->m_soundRequested = ended;
        });
    });
}

void MoviePlayer::seekSound(double seconds) {
    // The new generation drops answers to earlier requests, clearing m_pcm drops sound from the
    // old position, and m_soundRequested keeps feedSound from asking until the requestSound posted
    // below.
    ++m_soundGeneration;
    m_pcm.clear();
    m_soundRequested = true;
    m_queue.async([sound = m_soundDecoding, seconds] {
        MediaDecoder& decoder = sound->decoder;
        decoder.rewind();
        const auto ts = static_cast<int64_t>(seconds / av_q2d(decoder.stream()->time_base));
        av_seek_frame(decoder.format(), decoder.stream()->index, ts, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(decoder.codec());
        sound->ended = false;
    });
    // Queued behind the seek above.
    MainQueue::async([self = QPointer(this)] {
        // requestSound queues its decoding after the seek task already on m_queue.
        if (self) self->requestSound();
    });
}
