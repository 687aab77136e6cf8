/*
 * Mixes the sound of several movies into one mono stream. Each movie that has sound keeps its own
 * decoder, resampler and queue of interleaved stereo samples. copyNextBuffer tops up every queue
 * through fill, until it holds a buffer's worth or its movie has ended. It then folds each track's
 * stereo into mono, sums the tracks and clips the sum to 16 bits. Buffers are stamped from a
 * running count of mixed frames. The first read error is kept in m_error, and every later call
 * returns null.
 */
#include "platform/media/MovieAudioMix.h"

#include "platform/camera/AudioResampler.h"
#include "platform/camera/MediaDecoder.h"

#include <QFileInfo>
#include <QObject>
#include <algorithm>

struct MovieAudioMix::Track {
    MediaDecoder decoder;
    AudioResampler resampler;
    std::vector<int16_t> pending;  // interleaved stereo at 48 kHz
    bool ended = false;
};

MovieAudioMix::MovieAudioMix() = default;
MovieAudioMix::~MovieAudioMix() = default;

// Every path must name a file. A movie whose container opens but has no sound stream is skipped;
// any other failure ends the whole open.
Result<std::unique_ptr<MovieAudioMix>> MovieAudioMix::open(const QStringList& moviePaths) {
    std::unique_ptr<MovieAudioMix> mix(new MovieAudioMix);
    for (const QString& path : moviePaths) {
        if (!QFileInfo(path).isFile())
            return Result<std::unique_ptr<MovieAudioMix>>::failure(QObject::tr("No such movie file: %1").arg(path));
        auto track = std::make_unique<Track>();
        if (const Result<> opened = track->decoder.openFile(path, AVMEDIA_TYPE_AUDIO); !opened) {
            // A movie counts as silent only when its container was opened and the decoder failed
            // with the "No such stream" text.
            if (track->decoder.format() && opened.errorText() == QObject::tr("No such stream")) continue;  // no sound
            return Result<std::unique_ptr<MovieAudioMix>>::failure(
                QObject::tr("The sound of %1 cannot be read: %2").arg(QFileInfo(path).fileName(), opened.errorText()));
        }
        mix->m_tracks.push_back(std::move(track));
    }
    return mix;
}

// Decodes and resamples into the track's queue until it holds `frames` stereo frames or the movie
// ends. A frame is allocated on each call. It returns false, with m_error set, on a decode or
// conversion error. Reaching the end of a movie is not an error.
bool MovieAudioMix::fill(Track& track, size_t frames) {
    constexpr int channels = AudioResampler::kChannels;
    LibAv::FramePtr sound(av_frame_alloc());
    if (!sound) return false;
    // A NeedMore-style status other than Frame, End or Error just loops for another call to next.
    while (!track.ended && track.pending.size() < frames * channels) {
        const MediaDecoder::Status status = track.decoder.next(sound.get());
        if (status == MediaDecoder::Status::End) {
            track.ended = true;
        } else if (status == MediaDecoder::Status::Error) {
            m_error = track.decoder.errorString();
            return false;
        } else if (status == MediaDecoder::Status::Frame) {
            const bool ok = track.resampler.convert(sound.get(), track.pending);
            av_frame_unref(sound.get());
            if (!ok) {
                m_error = QObject::tr("The sound cannot be converted");
                return false;
            }
        }
    }
    return true;
}

AudioBufferPtr MovieAudioMix::copyNextBuffer() {
    constexpr int channels = AudioResampler::kChannels;
    if (!m_error.isEmpty()) return nullptr;
    size_t frames = 0;
    for (const auto& track : m_tracks) {
        if (!fill(*track, kBufferFrames)) return nullptr;
        // The buffer is as long as the fullest queue, up to kBufferFrames. If one track holds 1024
        // frames and another has only 300 left at its end, the buffer has 1024 frames and the
        // second track fills just the first 300.
        frames = std::max(frames, std::min<size_t>(kBufferFrames, track->pending.size() / channels));
    }
    // With no tracks, or with every queue empty after its movie ended, the mix is over.
    if (frames == 0) return nullptr;
    std::vector<int32_t> sum(frames, 0);
    for (const auto& track : m_tracks) {
        const size_t have = std::min(frames, track->pending.size() / channels);
        for (size_t i = 0; i < have; ++i)
            sum[i] += (int32_t(track->pending[i * channels]) + track->pending[i * channels + 1]) / 2;
        // Only the frames used are removed, so a short track's remainder waits for the next
        // buffer.
        track->pending.erase(track->pending.begin(), track->pending.begin() + have * channels);
    }
    auto buffer = std::make_shared<AudioBuffer>();
    buffer->sampleRate = kSampleRate;
    buffer->channels = 1;
    // The time comes from the frames already mixed. After two full buffers, 2048 frames give 2048
    // × 1,000,000 / 48000 = 42,666 µs.
    buffer->ptsUs = m_framesRead * 1000000 / kSampleRate;
    buffer->samples.resize(frames);
    // Sums beyond 16 bits are clipped. Two tracks at 25000 each sum to 50000, which becomes 32767.
    for (size_t i = 0; i < frames; ++i) buffer->samples[i] = int16_t(std::clamp<int32_t>(sum[i], -32768, 32767));
    m_framesRead += int64_t(frames);
    return buffer;
}
