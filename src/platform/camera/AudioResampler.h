#pragma once
#include "platform/camera/LibAv.h"

#include <cstdint>
#include <vector>

// Converts decoded sound of any layout, rate and sample format to interleaved
// 16-bit stereo at 48 kHz, the pipeline's audio format.
class AudioResampler {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    AudioResampler() = default;
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    // Appends the converted samples to out; false when the sound cannot be converted.
    bool convert(const AVFrame* sound, std::vector<int16_t>& out);

private:
    bool configure(const AVFrame* sound);
    LibAv::SwrPtr m_resampler;
    int m_format = -1;
    int m_rate = 0;
    AVChannelLayout m_layout{};
};
