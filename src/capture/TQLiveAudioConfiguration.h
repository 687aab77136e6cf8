#pragma once
#include <QByteArray>
#include <QVariantMap>
#include <cstdint>

// The figures of one audio quality preset (0 to 3, as a live-stream account
// numbers them): channels, sample rate, bit rate and the AAC configuration bytes.
class TQLiveAudioConfiguration {
public:
    static constexpr int64_t kDefaultQuality = 3;

    static TQLiveAudioConfiguration defaultConfiguration();  // quality 1
    static TQLiveAudioConfiguration defaultConfigurationForQuality(int64_t quality);

    // Bit rate, then sample rate of the preset; other numbers give 96 kb/s at 44.1 kHz.
    void setAudioQuality(int64_t quality);

    int64_t numberOfChannels() const { return m_numberOfChannels; }
    void setNumberOfChannels(int64_t channels);
    int64_t audioSampleRate() const { return m_audioSampleRate; }
    void setAudioSampleRate(int64_t hertz);
    int64_t audioBitrate() const { return m_audioBitrate; }
    void setAudioBitrate(int64_t bitsPerSecond) { m_audioBitrate = bitsPerSecond < 0 ? 0 : bitsPerSecond; }

    // AudioSpecificConfig of AAC-LC for the sample rate and channel count (two bytes).
    QByteArray asc() const { return m_asc; }
    static QByteArray audioSpecificConfig(int64_t sampleRate, int64_t channels);

    // The rates the stream encoder takes: 16000 and 48000 as they are, else 44100.
    double getAudioSampleRateHz() const;
    // 32000, 64000 and 128000 as they are, else 96000.
    int64_t getAudioBitRateBps() const;

    QVariantMap encode() const;
    static TQLiveAudioConfiguration decode(const QVariantMap& archive);
    bool operator==(const TQLiveAudioConfiguration& other) const;
    size_t hash() const;

private:
    int64_t m_numberOfChannels = 0;
    int64_t m_audioSampleRate = 0;
    int64_t m_audioBitrate = 0;
    QByteArray m_asc = audioSpecificConfig(0, 0);
};
