/*
 * Tests AacEncoder by feeding it tone buffers and checking the packets it returns. It checks their
 * count and their spacing of one 1024-sample AAC frame. After decoding them with libavcodec's AAC
 * decoder, it also checks the loudness of each 0.1 s block. The cases are switching to silence,
 * gaps and overlaps in the input time stamps, conversion from 44.1 kHz mono, and settings that
 * open refuses.
 */
#include "platform/media/AacEncoder.h"
#include "support/TestMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Decodes AAC packets; returns the RMS of the first channel per block of `block` samples.
std::vector<double> decodedLevels(const AacEncoder& encoder, const std::vector<EncodedPacketPtr>& packets, int block) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    const auto& asc = encoder.extradata();
    // libavcodec wants AV_INPUT_BUFFER_PADDING_SIZE spare bytes after extradata, and av_mallocz
    // zeroes them. The buffer then belongs to the context and is freed with it.
    ctx->extradata = static_cast<uint8_t*>(av_mallocz(asc.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    std::copy(asc.begin(), asc.end(), ctx->extradata);
    ctx->extradata_size = int(asc.size());
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<float> samples;
    for (const auto& p : packets) {
        av_new_packet(packet, int(p->data.size()));
        std::copy(p->data.begin(), p->data.end(), packet->data);
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(ctx, frame) == 0) {
            // Only the first plane is read, as float samples. Levels are therefore on the
            // decoder's float scale, where full scale is 1.0.
            const auto* left = reinterpret_cast<const float*>(frame->extended_data[0]);
            samples.insert(samples.end(), left, left + frame->nb_samples);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    std::vector<double> levels;
    // Only whole blocks are measured; a partial block at the end is dropped.
    for (size_t start = 0; start + size_t(block) <= samples.size(); start += size_t(block)) {
        double sum = 0;
        for (int i = 0; i < block; ++i) sum += double(samples[start + i]) * samples[start + i];
        levels.push_back(std::sqrt(sum / block));
    }
    return levels;
}

// Consecutive packets must be 1024 / rate apart: 1024e6 / 48000 ≈ 21333.3 µs at 48 kHz, to within
// 1 µs.
void expectContinuous(const std::vector<EncodedPacketPtr>& packets, int sampleRate) {
    for (size_t i = 1; i < packets.size(); ++i)
        EXPECT_NEAR(double(packets[i]->ptsUs - packets[i - 1]->ptsUs), 1024e6 / sampleRate, 1.0) << i;
}

}  // namespace

TEST(AacEncoder, SilenceReplacesTheSoundButKeepsItsTiming) {
    auto encoder = AacEncoder::open({2, 48000, 128000}).valueOr(nullptr);
    ASSERT_TRUE(encoder);
    std::vector<EncodedPacketPtr> packets;
    int64_t sample = 0;
    const int64_t start = 5000000;
    for (int i = 0; i < 100; ++i) {  // 2 s in 20 ms buffers; silent from 1 s
        encoder->setSilence(i >= 50);
        encoder->encode(*TestMedia::tone(48000, 2, 960, start + sample * 1000000 / 48000, sample), packets);
    }
    encoder->flush(packets);
    // 96000 samples make 93.75 AAC frames, plus one frame of priming, about 95 packets, give or
    // take 2.
    EXPECT_NEAR(double(packets.size()), 96000.0 / 1024 + 1, 2.0);
    expectContinuous(packets, 48000);
    // With start at 5000000 µs, the first packet is stamped about 4978667 µs, one frame early.
    EXPECT_NEAR(double(packets.front()->ptsUs), double(start) - 1024e6 / 48000, 1.0);  // the encoder's priming
    const std::vector<double> levels = decodedLevels(*encoder, packets, 4800);  // 0.1 s blocks
    ASSERT_GE(levels.size(), 19u);
    // Blocks 2–8 cover 0.2–0.9 s, well before the switch to silence at 1 s. Blocks 12–18 cover
    // 1.2–1.9 s, a block after it.
    for (int b = 2; b < 9; ++b) EXPECT_GT(levels[b], 0.1) << b;   // the tone (amplitude 8000/32768)
    for (int b = 12; b < 19; ++b) EXPECT_LT(levels[b], 0.001) << b;
}

TEST(AacEncoder, FillsAGapWithSilenceAndCutsAnOverlap) {
    auto encoder = AacEncoder::open({2, 48000, 96000}).valueOr(nullptr);
    ASSERT_TRUE(encoder);
    std::vector<EncodedPacketPtr> packets;
    int64_t sample = 0;
    int64_t at = 0;
    for (int i = 0; i < 50; ++i) {  // 1 s
        encoder->encode(*TestMedia::tone(48000, 2, 960, at, sample), packets);
        at += 20000;
    }
    // The time stamps jump ahead with no sound in between, so the encoder must fill the gap.
    at += 300000;  // 300 ms missing
    for (int i = 0; i < 25; ++i) {
        encoder->encode(*TestMedia::tone(48000, 2, 960, at, sample), packets);
        at += 20000;
    }
    // The time stamps step back over sound already encoded, so the encoder must drop the overlap.
    at -= 200000;  // 200 ms again
    for (int i = 0; i < 25; ++i) {
        encoder->encode(*TestMedia::tone(48000, 2, 960, at, sample), packets);
        at += 20000;
    }
    encoder->flush(packets);
    expectContinuous(packets, 48000);
    // 1 s + 0.3 s of silence + 0.5 s, and of the last 0.5 s only the 0.3 s
    // after the overlap (give or take the 50 ms of jitter let through, and the
    // last frame's padding). Without the cut it would be 2.3 s, without the fill 1.8 s.
    const double seconds = double(packets.size() - 1) * 1024 / 48000;
    EXPECT_GE(seconds, 2.1);
    EXPECT_LE(seconds, 2.1 + 0.05 + 0.03);
}

TEST(AacEncoder, ConvertsOtherRatesAndChannelCounts) {
    auto encoder = AacEncoder::open({2, 48000, 96000}).valueOr(nullptr);
    ASSERT_TRUE(encoder);
    std::vector<EncodedPacketPtr> packets;
    int64_t sample = 0;
    for (int i = 0; i < 100; ++i)  // 1 s of mono at 44.1 kHz
        encoder->encode(*TestMedia::tone(44100, 1, 441, sample * 1000000 / 44100, sample), packets);
    encoder->flush(packets);
    expectContinuous(packets, 48000);
    // After conversion to 48 kHz, 1 s makes 48000 / 1024 ≈ 46.9 frames, plus one for priming.
    EXPECT_NEAR(double(packets.size()), 48000.0 / 1024 + 1, 2.0);
    const std::vector<double> levels = decodedLevels(*encoder, packets, 4800);
    ASSERT_GE(levels.size(), 8u);
    // This block is 0.5–0.6 s, in the middle of the tone.
    EXPECT_GT(levels[5], 0.1);
}

TEST(AacEncoder, RefusesUnusableSettings) {
    // The three refused settings are zero channels, a 100 Hz sample rate, and a zero bit rate.
    EXPECT_FALSE(AacEncoder::open({0, 48000, 96000}));
    EXPECT_FALSE(AacEncoder::open({2, 100, 96000}));
    EXPECT_FALSE(AacEncoder::open({2, 48000, 0}));
}
