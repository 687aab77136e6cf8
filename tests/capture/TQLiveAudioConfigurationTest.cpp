/*
 * Checks TQLiveAudioConfiguration through its static factories and setters. It covers each quality
 * preset's channels, bitrate, sample rate and two-byte asc(), and the static audioSpecificConfig()
 * that asc() follows after rate or channel changes. It also checks how stored rates map to the
 * figures handed to the encoder, and encode()/decode() round trips.
 */
#include "capture/TQLiveAudioConfiguration.h"

#include <gtest/gtest.h>

namespace {

// The unsigned parameters and casts let values above 0x7F, such as 0x90, be written into the
// char-based array exactly.
QByteArray bytes(unsigned char a, unsigned char b) {
    QByteArray two(2, '\0');
    two[0] = static_cast<char>(a);
    two[1] = static_cast<char>(b);
    return two;
}

TEST(TQLiveAudioConfiguration, PresetTable) {
    struct Case {
        int64_t quality;
        int64_t bitRate, sampleRate;
        QByteArray asc;
    } cases[] = {
        {0, 64'000, 16'000, bytes(0x14, 0x10)},
        {1, 96'000, 44'100, bytes(0x12, 0x10)},
        {2, 128'000, 44'100, bytes(0x12, 0x10)},
        {3, 128'000, 48'000, bytes(0x11, 0x90)},
        {7, 96'000, 44'100, bytes(0x12, 0x10)},
        {-1, 96'000, 44'100, bytes(0x12, 0x10)},
    };
    // Qualities 7 and -1 have no preset, and both expect the quality-1 figures, so unknown
    // qualities fall back to that preset instead of yielding zeros.
    for (const Case& c : cases) {
        const auto a = TQLiveAudioConfiguration::defaultConfigurationForQuality(c.quality);
        SCOPED_TRACE(c.quality);
        EXPECT_EQ(a.numberOfChannels(), 2);
        EXPECT_EQ(a.audioBitrate(), c.bitRate);
        EXPECT_EQ(a.audioSampleRate(), c.sampleRate);
        EXPECT_EQ(a.asc(), c.asc);
    }
    EXPECT_EQ(TQLiveAudioConfiguration::defaultConfiguration(), TQLiveAudioConfiguration::defaultConfigurationForQuality(1));
}

// audioSpecificConfig() depends only on rate and channel count; cases such as 0 Hz with 0 channels
// or 16 channels pin its output outside common use.
TEST(TQLiveAudioConfiguration, ConfigBytesFollowRateAndChannels) {
    struct Case {
        int64_t rate, channels;
        QByteArray asc;
    } cases[] = {
        {96'000, 2, bytes(0x10, 0x10)}, {88'200, 2, bytes(0x10, 0x90)}, {32'000, 1, bytes(0x12, 0x88)},
        {22'050, 2, bytes(0x13, 0x90)}, {8'000, 2, bytes(0x15, 0x90)},  {7'350, 6, bytes(0x16, 0x30)},
        {44'000, 2, bytes(0x17, 0x90)}, {0, 0, bytes(0x17, 0x80)},      {48'000, 16, bytes(0x11, 0x80)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TQLiveAudioConfiguration::audioSpecificConfig(c.rate, c.channels), c.asc) << c.rate << " " << c.channels;
    }

    // asc() is checked after each setter, so it follows the current rate and channels and is not
    // fixed by the preset that built the object.
    auto a = TQLiveAudioConfiguration::defaultConfigurationForQuality(3);
    a.setNumberOfChannels(1);
    EXPECT_EQ(a.asc(), bytes(0x11, 0x88));
    a.setAudioSampleRate(16'000);
    EXPECT_EQ(a.asc(), bytes(0x14, 0x08));
    a.setAudioQuality(1);
    EXPECT_EQ(a.numberOfChannels(), 1);  // the preset keeps the channel count
    EXPECT_EQ(a.asc(), bytes(0x12, 0x08));
}

// Only some stored values pass through unchanged; the others tried (32 000 or 0 Hz, 48 or 256
// kb/s) come back as 44 100 Hz or 96 kb/s.
TEST(TQLiveAudioConfiguration, EncoderRates) {
    TQLiveAudioConfiguration a = TQLiveAudioConfiguration::defaultConfiguration();
    for (auto [rate, hz] : {std::pair<int64_t, double>{16'000, 16'000}, {48'000, 48'000}, {44'100, 44'100},
                            {32'000, 44'100}, {0, 44'100}}) {
        a.setAudioSampleRate(rate);
        EXPECT_EQ(a.getAudioSampleRateHz(), hz) << rate;
    }
    for (auto [bits, bps] : {std::pair<int64_t, int64_t>{32'000, 32'000}, {64'000, 64'000}, {128'000, 128'000},
                             {96'000, 96'000}, {48'000, 96'000}, {256'000, 96'000}}) {
        a.setAudioBitrate(bits);
        EXPECT_EQ(a.getAudioBitRateBps(), bps) << bits;
    }
}

// The encoded map keeps the config bytes under the key asc, and decode() restores an object with
// equal value and hash.
TEST(TQLiveAudioConfiguration, ArchiveRoundTripAndEquality) {
    const auto a = TQLiveAudioConfiguration::defaultConfigurationForQuality(0);
    const auto copy = TQLiveAudioConfiguration::decode(a.encode());
    EXPECT_EQ(copy, a);
    EXPECT_EQ(copy.hash(), a.hash());
    EXPECT_EQ(a.encode().value("asc").toByteArray(), bytes(0x14, 0x10));
    EXPECT_FALSE(copy == TQLiveAudioConfiguration::defaultConfigurationForQuality(3));
}

}  // namespace
