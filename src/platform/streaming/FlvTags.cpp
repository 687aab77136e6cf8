/*
 * Builds the bodies of FLV video, audio and data tags from encoder output. It makes an H.264
 * decoder configuration record from the SPS and PPS in Annex B data, video tags whose NAL units
 * carry 4-byte big-endian lengths in place of start codes, AAC tags, and an AMF0 onMetaData
 * script. Every function is static and returns a new byte array. videoSequenceHeader wraps the
 * configuration record, and audioSequenceHeader wraps the AudioSpecificConfig; videoFrame and
 * audioFrame carry the packets.
 */
#include "platform/streaming/FlvTags.h"

#include "platform/media/AnnexB.h"
#include "platform/streaming/Amf0.h"

#include <algorithm>

namespace {

constexpr uint8_t kCodecAvc = 7;
constexpr uint8_t kAacHeader = 0xAF;  // AAC; the rate, size and channel bits are fixed for AAC

// Writes the value big-endian. Bits above 16 (or 32 in put32) are cut off.
void put16(QByteArray& out, size_t v) {
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

void put32(QByteArray& out, size_t v) {
    out.append(char((v >> 24) & 0xFF));
    out.append(char((v >> 16) & 0xFF));
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

// Writes the low 24 bits big-endian, so a negative composition time comes out in two's complement:
// -33 is written as FF FF DF.
void put24s(QByteArray& out, int32_t v) {
    out.append(char((v >> 16) & 0xFF));
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

}  // namespace

QByteArray FlvTags::avcDecoderConfigurationRecord(const std::vector<uint8_t>& annexB) {
    std::vector<QByteArray> sps, pps;
    for (const auto nal : annexBUnits(annexB.data(), annexB.size())) {
        const int type = nal[0] & 0x1F;
        const auto* unit = reinterpret_cast<const char*>(nal.data());
        // Only an SPS of at least four bytes is kept, because the record copies bytes 1 to 3 of
        // the first one.
        if (type == 7 && nal.size() >= 4) sps.emplace_back(unit, qsizetype(nal.size()));
        if (type == 8) pps.emplace_back(unit, qsizetype(nal.size()));
    }
    if (sps.empty() || pps.empty()) return {};
    QByteArray out;
    out.append(char(1));
    out.append(sps[0][1]);  // profile
    out.append(sps[0][2]);  // compatibility
    out.append(sps[0][3]);  // level
    out.append(char(0xFF));  // 4-byte NAL lengths
    // The top three bits are reserved ones and the low five hold the SPS count. The count is
    // capped at 31, and any SPS past that is left out.
    out.append(char(0xE0 | std::min<size_t>(sps.size(), 31)));
    for (size_t i = 0; i < std::min<size_t>(sps.size(), 31); ++i) {
        put16(out, size_t(sps[i].size()));
        out.append(sps[i]);
    }
    // The PPS count takes a whole byte, so at most 255 are written.
    out.append(char(std::min<size_t>(pps.size(), 255)));
    for (size_t i = 0; i < std::min<size_t>(pps.size(), 255); ++i) {
        put16(out, size_t(pps[i].size()));
        out.append(pps[i]);
    }
    return out;
}

QByteArray FlvTags::lengthPrefixed(const uint8_t* data, size_t size) {
    QByteArray out;
    out.reserve(qsizetype(size) + 16);
    for (const auto nal : annexBUnits(data, size)) {
        if ((nal[0] & 0x1F) == 9) continue;  // access unit delimiter
        put32(out, nal.size());
        out.append(reinterpret_cast<const char*>(nal.data()), qsizetype(nal.size()));
    }
    return out;
}

QByteArray FlvTags::videoSequenceHeader(const QByteArray& avcConfiguration) {
    QByteArray out;
    // Frame type 1 (key frame) goes in the high nibble and codec 7 in the low. AVC packet type 0
    // marks a sequence header, and its composition time is 0.
    out.append(char((1 << 4) | kCodecAvc));
    out.append(char(0));
    put24s(out, 0);
    out.append(avcConfiguration);
    return out;
}

QByteArray FlvTags::videoFrame(const EncodedPacket& packet) {
    QByteArray out;
    const QByteArray body = lengthPrefixed(packet.data.data(), packet.data.size());
    out.reserve(body.size() + 5);
    // Frame type 2 marks an inter frame and packet type 1 marks NAL units. The composition time is
    // pts minus dts in milliseconds: pts 133000 µs and dts 100000 µs give 33.
    out.append(char(((packet.keyFrame ? 1 : 2) << 4) | kCodecAvc));
    out.append(char(1));
    put24s(out, int32_t((packet.ptsUs - packet.dtsUs) / 1000));
    out.append(body);
    return out;
}

QByteArray FlvTags::videoEndOfSequence() {
    QByteArray out;
    out.append(char((1 << 4) | kCodecAvc));
    // AVC packet type 2 marks the end of the sequence; the tag has no payload.
    out.append(char(2));
    put24s(out, 0);
    return out;
}

QByteArray FlvTags::audioSequenceHeader(const std::vector<uint8_t>& audioSpecificConfig) {
    QByteArray out;
    out.append(char(kAacHeader));
    // AAC packet type 0 marks the sequence header, which carries the AudioSpecificConfig.
    out.append(char(0));
    out.append(reinterpret_cast<const char*>(audioSpecificConfig.data()), qsizetype(audioSpecificConfig.size()));
    return out;
}

QByteArray FlvTags::audioFrame(const EncodedPacket& packet) {
    QByteArray out;
    out.reserve(qsizetype(packet.data.size()) + 2);
    out.append(char(kAacHeader));
    // AAC packet type 1 marks a raw frame.
    out.append(char(1));
    out.append(reinterpret_cast<const char*>(packet.data.data()), qsizetype(packet.data.size()));
    return out;
}

QByteArray FlvTags::metadata(const QVariantMap& values) {
    QByteArray out;
    Amf0::writeString(out, "@setDataFrame");
    Amf0::writeString(out, "onMetaData");
    Amf0::writeEcmaArray(out, values);
    return out;
}
