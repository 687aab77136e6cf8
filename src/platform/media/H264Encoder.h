#pragma once
#include "platform/frames/VideoFrame.h"
#include "platform/LibAvHandles.h"
#include "platform/media/EncodedPacket.h"
#include "platform/Result.h"

#include <QString>
#include <atomic>
#include <memory>
#include <vector>

struct H264EncoderSettings {
    int width = 1280;
    int height = 720;
    double frameRate = 30.0;
    int keyFrameInterval = 60;  // frames; never less than one second's worth
    int bitRate = 2500000;      // bits per second
    QString profile = "baseline";  // baseline, main or high
    QString preset;             // x264 speed preset; empty: chosen by pixel rate
    double vbvSeconds = 1.0;    // decoder buffer, in seconds of the bit rate
    QString tune = "zerolatency";  // x264 tune; empty: none (frame threads and lookahead, for files)
};

// H.264 through libx264 (libavcodec): no B-frames, zero latency, rate control
// with a VBV buffer so the bit rate can be changed between frames. Not
// thread-safe except setBitRate(), which any thread may call; the new rate
// applies from the next frame.
class H264Encoder {
public:
    static Result<std::unique_ptr<H264Encoder>> open(const H264EncoderSettings& settings);
    ~H264Encoder();
    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;

    // Encodes one frame (scaled when its size differs from the encoder's) and
    // appends the packets that come out. A frame whose time stamp is not after
    // the previous one is refused (false).
    bool encode(const VideoFramePtr& frame, bool forceKeyFrame, std::vector<EncodedPacketPtr>& out);
    // Drains the encoder at the end of a stream.
    void flush(std::vector<EncodedPacketPtr>& out);

    void setBitRate(int bitsPerSecond) { m_pendingBitRate.store(bitsPerSecond); }
    int bitRate() const { return m_pendingBitRate.load(); }

    const H264EncoderSettings& settings() const { return m_settings; }
    // SPS and PPS in Annex B form, as the encoder put them in its global header.
    const std::vector<uint8_t>& extradata() const { return m_extradata; }
    // For muxers: avcodec_parameters_from_context(context()).
    const AVCodecContext* context() const { return m_ctx.get(); }
    QString presetName() const { return m_preset; }

    // x264 preset for a pixel rate (width × height × frames per second): the
    // fastest presets only where the picture is large and fast.
    static QString presetForPixelRate(double pixelsPerSecond);

private:
    H264Encoder() = default;
    bool send(AVFrame* frame, std::vector<EncodedPacketPtr>& out);
    void applyBitRate();

    H264EncoderSettings m_settings;
    QString m_preset;
    LibAv::CodecContextPtr m_ctx;
    LibAv::PacketPtr m_packet;
    LibAv::FramePtr m_scaled;
    LibAv::SwsPtr m_sws;
    std::vector<uint8_t> m_extradata;
    std::atomic<int> m_pendingBitRate{0};
    int m_appliedBitRate = 0;
    int64_t m_lastPts = INT64_MIN;
};
