#pragma once
#include "platform/Result.h"
#include "platform/frames/AudioBuffer.h"

#include <QStringList>
#include <memory>
#include <vector>

class MediaDecoder;
class AudioResampler;

// The first sound track of several movies, each from its own start, summed
// into one mono track at 48 kHz (clipped to full scale), read in buffers.
// Movies without sound add nothing. One thread at a time.
class MovieAudioMix {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kBufferFrames = 1024;

    // Fails when a movie that has sound cannot be read.
    static Result<std::unique_ptr<MovieAudioMix>> open(const QStringList& moviePaths);
    ~MovieAudioMix();
    MovieAudioMix(const MovieAudioMix&) = delete;
    MovieAudioMix& operator=(const MovieAudioMix&) = delete;

    // Whether any of the movies has sound.
    bool hasAudio() const { return !m_tracks.empty(); }
    // The next kBufferFrames of the mix (fewer at the end), stamped from 0;
    // null when every track has ended. A read error ends the mix (error() says why).
    AudioBufferPtr copyNextBuffer();
    QString error() const { return m_error; }

private:
    struct Track;
    MovieAudioMix();
    bool fill(Track& track, size_t frames);
    std::vector<std::unique_ptr<Track>> m_tracks;
    int64_t m_framesRead = 0;
    QString m_error;
};
