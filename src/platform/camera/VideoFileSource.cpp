/*
 * Plays a movie file as a camera. The constructor probes the file once for picture size, frame
 * rate, loop length and sound, and records any failure in m_probe; each worker factory then opens
 * its own MediaDecoder on the file. FileVideoWorker paces decoded pictures to startUs plus their
 * offset in the file plus the length of earlier loops, dropping late ones. FileAudioWorker sends
 * resampled sound in 1024-sample buffers stamped from the count of samples already sent. Both take
 * loop boundaries from the same m_loopUs, which keeps picture and sound together across rewinds.
 */
#include "platform/camera/VideoFileSource.h"

#include "platform/camera/AudioResampler.h"
#include "platform/camera/CaptureTime.h"
#include "platform/camera/FrameConverter.h"
#include "platform/camera/MediaDecoder.h"
#include "platform/camera/TestToneWorker.h"
#include "platform/media/MediaTime.h"

#include <QFileInfo>
#include <QObject>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {
using MediaTime::kMicroseconds;

class FileVideoWorker final : public CaptureWorker {
public:
    // Frame length in µs: 25 fps gives 40000, 29.97 fps gives 33367, and a rate of zero or below
    // falls back to 40000.
    FileVideoWorker(std::unique_ptr<MediaDecoder> decoder, double frameRate, int64_t loopUs)
        : m_decoder(std::move(decoder)), m_frameUs(frameRate > 0 ? std::llround(1e6 / frameRate) : 40000),
          m_loopUs(loopUs) {}

    void run(std::stop_token stop, int64_t startUs, bool, CaptureSink& sink) override {
        LibAv::FramePtr picture(av_frame_alloc());
        if (!picture) return;
        const AVStream* stream = m_decoder->stream();
        // The stream's start time is subtracted from every stamp. When the stream does not know
        // it, the first stamped picture sets it.
        int64_t base = stream->start_time;
        int64_t loopOffset = 0;     // where the current loop starts, µs after startUs
        int64_t lastRelative = -1;  // the last picture's time within the current loop
        int64_t lastTarget = INT64_MIN;
        bool pictureThisLoop = false;
        while (!stop.stop_requested()) {
            const MediaDecoder::Status status = m_decoder->next(picture.get());
            // Read errors are reported only here; the sound worker returns silently on them.
            if (status == MediaDecoder::Status::Error) {
                sink.reportError(stop, QObject::tr("The movie cannot be read: %1").arg(m_decoder->errorString()));
                return;
            }
            if (status == MediaDecoder::Status::Again) {
                CaptureTime::sleepFor(stop, 2000);
                continue;
            }
            if (status == MediaDecoder::Status::End) {
                // Going round again would find nothing either, for ever.
                if (!pictureThisLoop) {
                    sink.reportError(stop, QObject::tr("The movie has no picture that can be shown. Choose another movie."));
                    return;
                }
                if (!m_decoder->rewind()) {
                    sink.reportError(stop, QObject::tr("The movie cannot be played in a loop"));
                    return;
                }
                // With a known loop length, every loop advances by exactly that length. Otherwise
                // the next loop starts one frame after the last picture: last at 9,960,000 µs with
                // 40,000 µs frames gives 10,000,000.
                loopOffset += m_loopUs > 0 ? m_loopUs : lastRelative + m_frameUs;
                lastRelative = -1;
                pictureThisLoop = false;
                continue;
            }
            const int64_t pts = picture->best_effort_timestamp;
            if (base == AV_NOPTS_VALUE) base = pts;
            // A picture without a stamp is placed one frame after the previous one; at a loop's
            // start, where lastRelative is −1, that is m_frameUs − 1.
            const int64_t relative = pts == AV_NOPTS_VALUE || base == AV_NOPTS_VALUE
                                         ? lastRelative + m_frameUs
                                         : av_rescale_q(pts - base, stream->time_base, kMicroseconds);
            // Pictures out of order, before the start or past the loop's end are not shown.
            if (relative < 0 || relative <= lastRelative || (m_loopUs > 0 && relative >= m_loopUs)) {
                av_frame_unref(picture.get());
                continue;
            }
            pictureThisLoop = true;
            lastRelative = relative;
            const int64_t target = startUs + loopOffset + relative;
            // Too late means more than two frames past the target: at 25 fps, a picture due at
            // 1,000,000 µs is dropped if now is after 1,080,000. A target not after the last
            // delivered one is dropped too, so stamps only grow.
            if (target <= lastTarget || CaptureTime::nowUs() > target + 2 * m_frameUs) {
                av_frame_unref(picture.get());  // too late: dropped, the pace is kept
                sink.countDroppedFrames(1);
                continue;
            }
            // A conversion failure ends the worker, whereas the camera worker counts it as a drop.
            MutableVideoFramePtr frame = m_converter.convert(picture.get());
            av_frame_unref(picture.get());
            if (!frame) {
                sink.reportError(stop, QObject::tr("The movie's pictures cannot be converted"));
                return;
            }
            // The frame carries its planned time, not its delivery time, so stamps follow the
            // file's own pace.
            frame->setPtsUs(target);
            if (!CaptureTime::sleepUntil(stop, target)) return;
            lastTarget = target;
            sink.deliverFrame(stop, std::move(frame));
        }
    }

private:
    std::unique_ptr<MediaDecoder> m_decoder;
    FrameConverter m_converter;
    const int64_t m_frameUs;
    const int64_t m_loopUs;
};

// The file's sound as one unbroken run of samples: each loop is cut or padded
// to the loop's length, so sample n always lies at startUs + n / rate.
class FileAudioWorker final : public CaptureWorker {
public:
    // Number of samples per channel in each delivered buffer.
    static constexpr int kBufferFrames = 1024;
    FileAudioWorker(std::unique_ptr<MediaDecoder> decoder, int64_t loopUs)
        : m_decoder(std::move(decoder)), m_loopUs(loopUs) {}

    void run(std::stop_token stop, int64_t startUs, bool joining, CaptureSink& sink) override {
        constexpr int rate = AudioResampler::kSampleRate, channels = AudioResampler::kChannels;
        LibAv::FramePtr sound(av_frame_alloc());
        if (!sound) return;
        auto resampler = std::make_unique<AudioResampler>();
        std::vector<int16_t> pending, converted;
        int64_t emitted = 0;       // samples delivered so far
        int64_t loop = 0;          // current loop
        int64_t loopAppended = 0;  // samples of the current loop taken in
        // Loop k's first sample is computed from k each time rather than added up, so rounding
        // never drifts. With m_loopUs 1,000,010 at 48 kHz, loop 1 starts at 48,000 and loop 50 at
        // 2,400,024, so some loops are one sample longer.
        const auto loopStart = [&](int64_t k) { return k * m_loopUs * rate / 1000000; };
        const auto loopLength = [&](int64_t k) -> int64_t {
            // Without a loop length nothing is ever cut, and End adds no padding.
            return m_loopUs > 0 ? loopStart(k + 1) - loopStart(k) : INT64_MAX;
        };
        // Sound switched on while the pictures run joins them where they are:
        // the current loop is decoded from its start and skipped up to now.
        int64_t skipUntil = 0;
        const int64_t already = CaptureTime::nowUs() - startUs;
        // Example: 25,000,000 µs late with 10,000,000 µs loops at 48 kHz gives skipUntil
        // 1,200,000, loop 2 and emitted 960,000, so 240,000 samples of the freshly decoded loop
        // are dropped. Without a loop length, emitted stays 0 and the file is decoded from its
        // start and skipped up to now.
        if (joining && already > 0) {
            skipUntil = already * rate / 1000000;
            if (m_loopUs > 0) {
                loop = already / m_loopUs;
                emitted = loopStart(loop);
            }
        }
        while (!stop.stop_requested()) {
            const MediaDecoder::Status status = m_decoder->next(sound.get());
            if (status == MediaDecoder::Status::Error) return;  // the picture worker reports read errors
            if (status == MediaDecoder::Status::Again) {
                CaptureTime::sleepFor(stop, 2000);
                continue;
            }
            if (status == MediaDecoder::Status::End) {
                // Pads the loop with silence up to its length, since longer sound is already cut
                // when taken in. Without a loop length, only a loop that yielded no samples stops
                // the worker.
                if (m_loopUs > 0) pending.resize(pending.size() + size_t(loopLength(loop) - loopAppended) * channels, 0);
                else if (loopAppended == 0) return;  // nothing to play
                if (!m_decoder->rewind()) return;
                resampler = std::make_unique<AudioResampler>();  // no tail of this loop in the next
                ++loop;
                loopAppended = 0;
            } else {
                converted.clear();
                const bool ok = resampler->convert(sound.get(), converted);
                av_frame_unref(sound.get());
                if (!ok) return;
                // Never takes more than the current loop has room for, which cuts sound that runs
                // past the pictures' loop.
                const int64_t take = std::min<int64_t>(int64_t(converted.size()) / channels,
                                                       loopLength(loop) - loopAppended);
                pending.insert(pending.end(), converted.begin(), converted.begin() + take * channels);
                loopAppended += take;
            }
            size_t used = 0;
            // Skipped samples advance emitted as if they had been played, so later stamps stay on
            // the shared timeline.
            if (emitted < skipUntil) {
                const int64_t drop = std::min<int64_t>(skipUntil - emitted, int64_t(pending.size()) / channels);
                used = size_t(drop) * channels;
                emitted += drop;
            }
            // Only whole buffers go out; a shorter tail waits in pending for the next decoder
            // step.
            while (pending.size() - used >= size_t(kBufferFrames) * channels) {
                auto buffer = std::make_shared<AudioBuffer>();
                buffer->sampleRate = rate;
                buffer->channels = channels;
                // Stamp from the running sample count: 48,000 samples at 48 kHz gives startUs +
                // 1,000,000.
                buffer->ptsUs = startUs + emitted * 1000000 / rate;
                buffer->samples.assign(pending.begin() + used, pending.begin() + used + size_t(kBufferFrames) * channels);
                used += size_t(kBufferFrames) * channels;
                emitted += kBufferFrames;
                // Like a microphone: a buffer is there once its last sample has been heard.
                if (!CaptureTime::sleepUntil(stop, startUs + emitted * 1000000 / rate)) return;
                sink.deliverAudio(stop, std::move(buffer));
            }
            // Removes what was skipped or sent in one erase per decoder step.
            pending.erase(pending.begin(), pending.begin() + used);
        }
    }

private:
    std::unique_ptr<MediaDecoder> m_decoder;
    const int64_t m_loopUs;
};
}  // namespace

// The probe decoder is local, so it is gone once the constructor returns. Every failure path
// leaves the matching message in m_probe.
VideoFileSource::VideoFileSource(const QString& path, int position) : m_path(path), m_position(position) {
    MediaDecoder probe;
    if (!QFileInfo(path).isFile()) {
        m_probe = Result<>::failure(QObject::tr("No such movie file: %1").arg(path));
        return;
    }
    if (const Result<> opened = probe.open(path, nullptr, nullptr, AVMEDIA_TYPE_VIDEO, false); !opened) {
        m_probe = Result<>::failure(
            QObject::tr("The movie %1 cannot be opened: %2").arg(QFileInfo(path).fileName(), opened.errorText()));
        return;
    }
    AVStream* stream = probe.stream();
    const AVRational rate = av_guess_frame_rate(probe.format(), stream, nullptr);
    // Falls back to 25 fps when libav cannot guess a positive rate.
    m_frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    m_format = CameraFormat{QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id)),
                            stream->codecpar->width & ~1, stream->codecpar->height & ~1, {m_frameRate}};
    // The stream's duration is used first, then the container's (counted in AV_TIME_BASE units).
    // If neither is positive, m_loopUs stays 0 and the workers size loops from the pictures
    // themselves.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        m_loopUs = av_rescale_q(stream->duration, stream->time_base, kMicroseconds);
    else if (probe.format()->duration != AV_NOPTS_VALUE && probe.format()->duration > 0)
        m_loopUs = av_rescale_q(probe.format()->duration, AVRational{1, AV_TIME_BASE}, kMicroseconds);
    m_hasAudio = av_find_best_stream(probe.format(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    // A picture narrower or shorter than 2 pixels becomes 0 after rounding down to even and is
    // treated as having no pictures.
    if (m_format.width < 2 || m_format.height < 2)
        m_probe = Result<>::failure(QObject::tr("The movie %1 has no pictures").arg(QFileInfo(path).fileName()));
}

VideoFileSource::~VideoFileSource() { stop(); }

QString VideoFileSource::label() const { return QFileInfo(m_path).fileName(); }

std::vector<CameraFormat> VideoFileSource::formats() const {
    if (!isValid()) return {};
    return {m_format};
}

CaptureFormat VideoFileSource::activeFormat() const {
    return CaptureFormat{m_format.width, m_format.height, static_cast<int>(std::lround(m_frameRate))};
}

Result<std::unique_ptr<CaptureWorker>> VideoFileSource::makeVideoWorker() {
    // The probe's failure message is handed on unchanged.
    if (!m_probe) return m_probe.error();
    auto decoder = std::make_unique<MediaDecoder>();
    if (const Result<> opened = decoder->open(m_path, nullptr, nullptr, AVMEDIA_TYPE_VIDEO, false); !opened) {
        return Result<std::unique_ptr<CaptureWorker>>::failure(
            QObject::tr("The movie %1 cannot be opened: %2").arg(label(), opened.errorText()));
    }
    return std::unique_ptr<CaptureWorker>(std::make_unique<FileVideoWorker>(std::move(decoder), m_frameRate, m_loopUs));
}

std::unique_ptr<CaptureWorker> VideoFileSource::makeAudioWorker(const QString&) {
    auto decoder = std::make_unique<MediaDecoder>();
    // The sound gets its own decoder. An invalid file, a file without sound, or a failed open all
    // fall back to the tone worker below.
    if (isValid() && m_hasAudio && decoder->open(m_path, nullptr, nullptr, AVMEDIA_TYPE_AUDIO, false))
        return std::make_unique<FileAudioWorker>(std::move(decoder), m_loopUs);
    return std::make_unique<TestToneWorker>(TestTone(), true);  // a movie without sound plays silence
}
