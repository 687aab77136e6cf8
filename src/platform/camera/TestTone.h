#pragma once
#include <cstdint>

// The built-in microphone sound: a 1 kHz sine at a quarter of full scale, and
// at the start of every second a 10 ms click (a 2 kHz square at 90 %), which
// lines up with the test pattern's flash when both start together.
class TestTone {
public:
    static constexpr int kFrequency = 1000;
    static constexpr double kLevel = 0.25;
    static constexpr int kClickFrequency = 2000;
    static constexpr double kClickLevel = 0.9;
    static constexpr int kClickMilliseconds = 10;

    explicit TestTone(int sampleRate = 48000, int channels = 2);
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }

    // Writes frames samples per channel (interleaved), starting at sample firstSample.
    void render(int64_t firstSample, int16_t* out, int frames) const;
    // Whether sample n (per channel, counted from 0) lies in a click.
    bool inClick(int64_t sample) const;

private:
    int m_sampleRate;
    int m_channels;
};
