/*
 * Checks how encoded H.264 and AAC packets are packed for FLV: the AVC decoder configuration
 * record built from Annex B parameter sets, the switch from start codes to 4-byte length prefixes,
 * and the tag headers placed before video and audio frames.
 */
#include "platform/streaming/FlvTags.h"

#include <gtest/gtest.h>

namespace {
// Turns a hex literal into the byte vector the FlvTags calls take.
std::vector<uint8_t> bytes(const char* hex) {
    const QByteArray b = QByteArray::fromHex(hex);
    return {b.begin(), b.end()};
}
}  // namespace

TEST(FlvTags, BuildsTheAvcConfigurationFromAnnexBParameterSets) {
    // SPS (profile 66, compat c0, level 1e) and PPS, with a 4- and a 3-byte start code.
    const auto annexB = bytes("00000001" "6742c01e0102" "000001" "68ce3c80");
    EXPECT_EQ(FlvTags::avcDecoderConfigurationRecord(annexB).toHex(),
              "0142c01effe1" "0006" "6742c01e0102" "01" "0004" "68ce3c80");
    // A PPS with no SPS gives an empty record.
    EXPECT_TRUE(FlvTags::avcDecoderConfigurationRecord(bytes("000001" "68ce3c80")).isEmpty());
}

TEST(FlvTags, LengthPrefixesNalUnitsAndDropsDelimiters) {
    const auto annexB = bytes("00000001" "0910" "00000001" "65aabb" "000001" "06cc");
    // Both 4- and 3-byte start codes are accepted; the delimiter unit is absent from the output.
    EXPECT_EQ(FlvTags::lengthPrefixed(annexB.data(), annexB.size()).toHex(), "00000003" "65aabb" "00000002" "06cc");
}

TEST(FlvTags, WritesVideoAndAudioTagHeaders) {
    EncodedPacket key;
    key.kind = EncodedPacket::Kind::Video;
    key.keyFrame = true;
    key.dtsUs = 1000000;
    key.ptsUs = 1066000;
    key.data = bytes("00000001" "65aa");
    // ptsUs minus dtsUs (66 ms here) goes into the header, so the non-key packet below, with equal
    // stamps, expects different header bytes.
    EXPECT_EQ(FlvTags::videoFrame(key).toHex(), "1701000042" "00000002" "65aa");
    key.keyFrame = false;
    key.ptsUs = key.dtsUs;
    EXPECT_EQ(FlvTags::videoFrame(key).toHex(), "2701000000" "00000002" "65aa");
    EXPECT_EQ(FlvTags::videoSequenceHeader(QByteArray::fromHex("01")).toHex(), "1700000000" "01");

    EncodedPacket audio;
    audio.kind = EncodedPacket::Kind::Audio;
    audio.data = bytes("2110");
    EXPECT_EQ(FlvTags::audioFrame(audio).toHex(), "af01" "2110");
    EXPECT_EQ(FlvTags::audioSequenceHeader(bytes("1190")).toHex(), "af00" "1190");
}
