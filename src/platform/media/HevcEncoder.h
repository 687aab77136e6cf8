#pragma once
#include "platform/frames/VideoFrame.h"
#include "platform/LibAvHandles.h"
#include "platform/media/EncodedPacket.h"
#include "platform/Result.h"

#include <QString>
#include <memory>
#include <vector>

struct HevcEncoderSettings {
    int width = 1920;
    int height = 1080;
    double frameRate = 30.0;
    int keyFrameInterval = 30;  // frames
    int bitRate = 5000000;      // bits per second
    QString preset;             // x265 speed preset; empty: chosen by pixel rate
};

// HEVC (Main profile) through libx265, for recordings only: no B-frames and
// closed GOPs, so every key frame is an IDR where a file can be cut. Packets
// are Annex B; the parameter sets are in the global header. Not thread-safe.
class HevcEncoder {
public:
    // Whether this FFmpeg has libx265.
    static bool isAvailable();
    static Result<std::unique_ptr<HevcEncoder>> open(const HevcEncoderSettings& settings);
    ~HevcEncoder();
    HevcEncoder(const HevcEncoder&) = delete;
    HevcEncoder& operator=(const HevcEncoder&) = delete;

    // Encodes one frame (scaled when its size differs) at its own time stamp,
    // which must be after the previous one (else false).
    bool encode(const VideoFramePtr& frame, bool forceKeyFrame, std::vector<EncodedPacketPtr>& out);
    void flush(std::vector<EncodedPacketPtr>& out);

    const AVCodecContext* context() const { return m_ctx.get(); }
    const HevcEncoderSettings& settings() const { return m_settings; }

private:
    HevcEncoder() = default;
    bool send(AVFrame* frame, std::vector<EncodedPacketPtr>& out);

    HevcEncoderSettings m_settings;
    LibAv::CodecContextPtr m_ctx;
    LibAv::PacketPtr m_packet;
    LibAv::FramePtr m_scaled;
    LibAv::SwsPtr m_sws;
    int64_t m_lastPts = INT64_MIN;
};
