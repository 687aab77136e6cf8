#pragma once
#include "platform/media/EncodedPacket.h"

#include <QByteArray>
#include <QVariantMap>
#include <vector>

// Bodies of FLV tags as RTMP carries them in audio (8), video (9) and data
// (18) messages: H.264 in AVC form (length-prefixed NAL units, a decoder
// configuration record first) and AAC (an AudioSpecificConfig first).
class FlvTags {
public:
    // The AVCDecoderConfigurationRecord built from the SPS and PPS found in
    // Annex B data; empty when there is no SPS or no PPS.
    static QByteArray avcDecoderConfigurationRecord(const std::vector<uint8_t>& annexB);
    // Start codes replaced by 4-byte lengths; access unit delimiters dropped.
    static QByteArray lengthPrefixed(const uint8_t* data, size_t size);

    static QByteArray videoSequenceHeader(const QByteArray& avcConfiguration);
    static QByteArray videoFrame(const EncodedPacket& packet);
    static QByteArray audioSequenceHeader(const std::vector<uint8_t>& audioSpecificConfig);
    static QByteArray audioFrame(const EncodedPacket& packet);
    static QByteArray videoEndOfSequence();

    // "@setDataFrame", "onMetaData", then the values as an ECMA array.
    static QByteArray metadata(const QVariantMap& values);
};
