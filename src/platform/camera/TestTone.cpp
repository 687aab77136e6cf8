/*
 * Generates the test tone from absolute sample numbers, so any stretch can be rendered on its own
 * and still matches the same waveform. render decides per sample, through inClick, between the
 * click square and the sine, and writes the value to every channel.
 */
#include "platform/camera/TestTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TestTone::TestTone(int sampleRate, int channels) : m_sampleRate(std::max(1, sampleRate)), m_channels(std::max(1, channels)) {}

bool TestTone::inClick(int64_t sample) const {
    // A click is the first rate × 10 / 1000 samples of each second (for example, 480 at 48000 Hz);
    // negative samples never click.
    return sample >= 0 && sample % m_sampleRate < int64_t(m_sampleRate) * kClickMilliseconds / 1000;
}

void TestTone::render(int64_t firstSample, int16_t* out, int frames) const {
    for (int i = 0; i < frames; ++i) {
        const int64_t n = firstSample + i;
        double value;
        if (inClick(n)) {
            // Half periods of the square counted from the click's start.
            const int64_t halfPeriods = (n % m_sampleRate) * 2 * kClickFrequency / m_sampleRate;
            value = halfPeriods % 2 == 0 ? kClickLevel : -kClickLevel;
        } else {
            // The phase from an exact integer keeps the sine clean over hours.
            const int64_t phase = (n % m_sampleRate) * kFrequency % m_sampleRate;
            value = kLevel * std::sin(2 * std::numbers::pi * double(phase) / m_sampleRate);
        }
        const auto sample = static_cast<int16_t>(std::lround(value * 32767));
        std::fill_n(out + int64_t(i) * m_channels, m_channels, sample);
    }
}
