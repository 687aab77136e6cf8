#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// One compressed access unit from H264Encoder or AacEncoder. Time stamps are
// microseconds on the same monotonic clock as the frames and samples that
// went in. H.264 data is Annex B (start codes); AAC data is a raw frame.
struct EncodedPacket {
    enum class Kind { Video, Audio };
    Kind kind = Kind::Video;
    int64_t ptsUs = 0;
    int64_t dtsUs = 0;
    bool keyFrame = false;
    std::vector<uint8_t> data;
};

using EncodedPacketPtr = std::shared_ptr<const EncodedPacket>;
