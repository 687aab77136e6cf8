#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// A run of audio samples: interleaved signed 16-bit PCM. The time stamp is the
// first sample's time in microseconds on the same monotonic clock as the
// video frames, so the two can be lined up.
struct AudioBuffer {
    int sampleRate = 48000;
    int channels = 2;
    int64_t ptsUs = 0;
    std::vector<int16_t> samples;  // frames() * channels values

    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    int64_t durationUs() const { return sampleRate > 0 ? int64_t(frames()) * 1000000 / sampleRate : 0; }
};

using AudioBufferPtr = std::shared_ptr<const AudioBuffer>;
