#pragma once
#include "platform/frames/AudioBuffer.h"
#include "platform/LibAvHandles.h"
#include "platform/media/EncodedPacket.h"
#include "platform/Result.h"

#include <QString>
#include <atomic>
#include <memory>
#include <vector>

struct AacEncoderSettings {
    int channels = 2;
    int sampleRate = 48000;
    int bitRate = 128000;
};

// AAC-LC through FFmpeg's own encoder. Buffers of any rate and channel count
// are converted to the encoder's, gathered in a FIFO and encoded 1024 samples
// at a time. Time stamps follow the samples: a gap in the input is filled
// with silence, an overlap is cut, so the output stays continuous. Not
// thread-safe except setSilence().
class AacEncoder {
public:
    static Result<std::unique_ptr<AacEncoder>> open(const AacEncoderSettings& settings);
    ~AacEncoder();
    AacEncoder(const AacEncoder&) = delete;
    AacEncoder& operator=(const AacEncoder&) = delete;

    void encode(const AudioBuffer& buffer, std::vector<EncodedPacketPtr>& out);
    // Encodes what is left in the FIFO (padded with silence) and drains the encoder.
    void flush(std::vector<EncodedPacketPtr>& out);

    // Silence replaces the samples from now on; their timing is kept.
    void setSilence(bool silent) { m_silent.store(silent); }
    bool silence() const { return m_silent.load(); }

    const AacEncoderSettings& settings() const { return m_settings; }
    // The AudioSpecificConfig.
    const std::vector<uint8_t>& extradata() const { return m_extradata; }
    const AVCodecContext* context() const { return m_ctx.get(); }
    static constexpr int kFrameSize = 1024;

private:
    AacEncoder() = default;
    bool ensureResampler(const AudioBuffer& buffer);
    void appendSilence(int64_t samples);
    void encodeFullFrames(std::vector<EncodedPacketPtr>& out, bool padLast);
    void send(AVFrame* frame, std::vector<EncodedPacketPtr>& out);
    int64_t toSamples(int64_t us) const;
    int64_t toMicros(int64_t samples) const;

    AacEncoderSettings m_settings;
    LibAv::CodecContextPtr m_ctx;
    LibAv::PacketPtr m_packet;
    LibAv::FramePtr m_frame;
    LibAv::AudioFifoPtr m_fifo;
    LibAv::SwrPtr m_swr;
    int m_swrRate = 0;
    int m_swrChannels = 0;
    std::vector<uint8_t> m_extradata;
    std::atomic<bool> m_silent{false};
    bool m_started = false;
    int64_t m_originUs = 0;   // time of sample 0
    int64_t m_readPos = 0;    // sample position of the FIFO's head
};
