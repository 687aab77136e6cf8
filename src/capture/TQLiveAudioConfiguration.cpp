/*
 * Holds one live-stream audio setup and keeps its two AAC configuration bytes in step. Each setter
 * of the sample rate or the channel count rebuilds m_asc; the bit rate does not enter it. Quality
 * presets take bit rate and sample rate from a table, with a fallback row. The get readers fold
 * the stored figures into the few values the stream encoder takes, and encode and decode turn the
 * setup into a variant map and back.
 */
#include "capture/TQLiveAudioConfiguration.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace {

// The sampling-frequency table of the AAC standard; the index is the position.
constexpr int64_t kSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                    22050, 16000, 12000, 11025, 8000,  7350};
constexpr int kEscapeIndex = 15;  // "rate given explicitly": not one of the table

// Position of the rate in the table: 48000 gives 3 and 44100 gives 4. Any other rate gives 15.
int sampleRateIndex(int64_t rate) {
    const auto it = std::find(std::begin(kSampleRates), std::end(kSampleRates), rate);
    return it == std::end(kSampleRates) ? kEscapeIndex : static_cast<int>(it - std::begin(kSampleRates));
}

struct AudioRow {
    int64_t bitRate;
    int64_t sampleRate;
};
constexpr AudioRow kAudioQualities[] = {{64000, 16000}, {96000, 44100}, {128000, 44100}, {128000, 48000}};
constexpr AudioRow kFallback = {96000, 44100};

}  // namespace

QByteArray TQLiveAudioConfiguration::audioSpecificConfig(int64_t sampleRate, int64_t channels) {
    // 5 bits object type (2 = AAC-LC), 4 bits frequency index, 4 bits channel configuration.
    const int index = sampleRateIndex(sampleRate);
    QByteArray bytes(2, '\0');
    // Object type 2 fills the top five bits as 0x10, followed by the index's upper three bits. The
    // index's last bit opens the second byte, then four bits of channel count and three zero bits.
    // Worked: 44100 Hz with 2 channels gives index 4, so the bytes are 0x12 and 0x10.
    bytes[0] = static_cast<char>(0x10 | ((index >> 1) & 0x07));
    bytes[1] = static_cast<char>(((index & 1) << 7) | ((channels * 8) & 0x7F));
    return bytes;
}

TQLiveAudioConfiguration TQLiveAudioConfiguration::defaultConfiguration() {
    return defaultConfigurationForQuality(1);
}

TQLiveAudioConfiguration TQLiveAudioConfiguration::defaultConfigurationForQuality(int64_t quality) {
    TQLiveAudioConfiguration c;
    // Channels are set before the quality, but each setter rebuilds the configuration bytes, so
    // they end up matching the final rate. Quality 1 gives 2 channels, 96 kb/s and 44100 Hz.
    c.setNumberOfChannels(2);
    c.setAudioQuality(quality);
    return c;
}

void TQLiveAudioConfiguration::setAudioQuality(int64_t quality) {
    // Numbers outside the table, negatives included, take kFallback rather than indexing past the
    // end.
    const AudioRow row = quality >= 0 && quality < static_cast<int64_t>(std::size(kAudioQualities))
                             ? kAudioQualities[quality]
                             : kFallback;
    setAudioBitrate(row.bitRate);
    setAudioSampleRate(row.sampleRate);
}

void TQLiveAudioConfiguration::setNumberOfChannels(int64_t channels) {
    m_numberOfChannels = channels < 0 ? 0 : channels;
    m_asc = audioSpecificConfig(m_audioSampleRate, m_numberOfChannels);
}

void TQLiveAudioConfiguration::setAudioSampleRate(int64_t hertz) {
    m_audioSampleRate = hertz < 0 ? 0 : hertz;
    m_asc = audioSpecificConfig(m_audioSampleRate, m_numberOfChannels);
}

double TQLiveAudioConfiguration::getAudioSampleRateHz() const {
    // A stored 32000 Hz reads as 44100.0; the stored value itself stays as it is.
    return m_audioSampleRate == 16000 || m_audioSampleRate == 48000 ? static_cast<double>(m_audioSampleRate) : 44100.0;
}

int64_t TQLiveAudioConfiguration::getAudioBitRateBps() const {
    return m_audioBitrate == 32000 || m_audioBitrate == 64000 || m_audioBitrate == 128000 ? m_audioBitrate : 96000;
}

QVariantMap TQLiveAudioConfiguration::encode() const {
    return {
        {"numberOfChannels", QVariant::fromValue<qlonglong>(m_numberOfChannels)},
        {"audioSampleRate", QVariant::fromValue<qlonglong>(m_audioSampleRate)},
        {"audioBitrate", QVariant::fromValue<qlonglong>(m_audioBitrate)},
        {"asc", m_asc},
    };
}

TQLiveAudioConfiguration TQLiveAudioConfiguration::decode(const QVariantMap& a) {
    // The configuration bytes follow from rate and channels; they are made again.
    TQLiveAudioConfiguration c;
    // Missing or non-numeric entries read as 0, and the setters clamp negatives to 0; the stored
    // asc is rebuilt, not read.
    c.setAudioBitrate(a.value("audioBitrate").toLongLong());
    c.setAudioSampleRate(a.value("audioSampleRate").toLongLong());
    c.setNumberOfChannels(a.value("numberOfChannels").toLongLong());
    return c;
}

bool TQLiveAudioConfiguration::operator==(const TQLiveAudioConfiguration& o) const {
    return m_numberOfChannels == o.m_numberOfChannels && m_audioSampleRate == o.m_audioSampleRate &&
           m_audioBitrate == o.m_audioBitrate && m_asc == o.m_asc;
}

size_t TQLiveAudioConfiguration::hash() const {
    // Built from the same four fields as operator==, so equal configurations hash alike.
    return qHash(static_cast<qint64>(m_numberOfChannels)) ^ qHash(static_cast<qint64>(m_audioSampleRate)) ^
           qHash(static_cast<qint64>(m_audioBitrate)) ^ qHash(m_asc);
}
