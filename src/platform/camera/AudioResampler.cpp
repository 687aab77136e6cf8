/*
 * Keeps one swresample context and rebuilds it only when a frame's sample format, rate or channel
 * layout differs from the last frame's. Each frame is converted to interleaved 16-bit stereo at 48
 * kHz and appended to the caller's buffer.
 */
#include "platform/camera/AudioResampler.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>

AudioResampler::~AudioResampler() { av_channel_layout_uninit(&m_layout); }

bool AudioResampler::configure(const AVFrame* sound) {
    AVChannelLayout input{};
    // A frame with no channel count or an unspecified channel order gets the default layout for
    // its count, and at least mono.
    if (sound->ch_layout.nb_channels > 0 && sound->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&input, &sound->ch_layout);
    else
        av_channel_layout_default(&input, std::max(1, sound->ch_layout.nb_channels));
    if (m_resampler && m_format == sound->format && m_rate == sound->sample_rate &&
        av_channel_layout_compare(&m_layout, &input) == 0) {
        av_channel_layout_uninit(&input);
        return true;
    }
    AVChannelLayout output{};
    av_channel_layout_default(&output, kChannels);
    SwrContext* raw = nullptr;
    const int result = swr_alloc_set_opts2(&raw, &output, AV_SAMPLE_FMT_S16, kSampleRate, &input,
                                           static_cast<AVSampleFormat>(sound->format), sound->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&output);
    m_resampler.reset(raw);
    // The stored format, rate and layout are replaced even when init fails; m_resampler is then
    // null, so the next frame configures again.
    av_channel_layout_uninit(&m_layout);
    m_layout = input;
    m_format = sound->format;
    m_rate = sound->sample_rate;
    if (result < 0 || swr_init(m_resampler.get()) < 0) {
        m_resampler.reset();
        return false;
    }
    return true;
}

bool AudioResampler::convert(const AVFrame* sound, std::vector<int16_t>& out) {
    if (!sound || sound->sample_rate <= 0 || sound->nb_samples <= 0) return false;
    if (!configure(sound)) return false;
    // This is an upper bound on output samples per channel. The buffer grows by that much and then
    // shrinks to what was actually made; for example, 1024 input samples at 44100 Hz allow at
    // least about 1115 at 48000 Hz.
    const int capacity = swr_get_out_samples(m_resampler.get(), sound->nb_samples);
    // A zero bound returns success with nothing appended, and a negative one returns failure.
    if (capacity <= 0) return capacity == 0;
    const size_t before = out.size();
    out.resize(before + size_t(capacity) * kChannels);
    uint8_t* target = reinterpret_cast<uint8_t*>(out.data() + before);
    const int made = swr_convert(m_resampler.get(), &target, capacity,
                                 const_cast<const uint8_t**>(sound->extended_data), sound->nb_samples);
    out.resize(before + size_t(std::max(0, made)) * kChannels);
    return made >= 0;
}
