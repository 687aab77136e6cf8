/*
 * Tests H264Encoder at 640x360 and 30 frames a second. It reads the packets' sizes, key-frame
 * flags and time stamps, and decodes them with libavcodec's H.264 decoder to check their picture
 * size. The cases cover a bit-rate change mid-stream, key-frame spacing with one requested key
 * frame, time stamps that must increase, scaling of frames of another size, the choice of preset
 * by pixel rate, and settings that open refuses.
 */
#include "platform/media/H264Encoder.h"
#include "support/TestMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>
#include <map>

namespace {

// About 1/30 s. Dividing a packet's time stamp by it gives back the frame index: i × 33333 / 33333
// = i.
constexpr int64_t kFrameUs = 33333;

H264EncoderSettings settings(int bitRate) {
    H264EncoderSettings s;
    s.width = 640;
    s.height = 360;
    s.frameRate = 30;
    s.keyFrameInterval = 60;
    s.bitRate = bitRate;
    s.preset = "veryfast";
    return s;
}

}  // namespace

// Per-second sums of the packet sizes: 2.5 Mbit/s, then from second 4 on 0.8
// Mbit/s, reached within two seconds of the change.
TEST(H264Encoder, BitRateChangesWhileEncodingAndSettlesWithinTwoSeconds) {
    auto encoder = H264Encoder::open(settings(2500000)).valueOr(nullptr);
    ASSERT_TRUE(encoder);
    // A fixed seed makes the grainy frames the same on every run.
    uint32_t seed = 7;
    std::map<int, double> bitsPerSecond;
    for (int i = 0; i < 8 * 30; ++i) {
        // Frame 120 is 4 s in.
        if (i == 4 * 30) encoder->setBitRate(800000);
        std::vector<EncodedPacketPtr> out;
        ASSERT_TRUE(encoder->encode(TestMedia::grainyFrame(640, 360, i, i * kFrameUs, seed), false, out));
        // Bits are counted in the second that each packet's time stamp falls in.
        for (const auto& p : out) bitsPerSecond[int(p->ptsUs / 1000000)] += 8.0 * double(p->data.size());
    }
    // Seconds 2 and 3 come before the change, and must be within 20% of 2.5 Mbit/s.
    for (int second : {2, 3}) EXPECT_NEAR(bitsPerSecond[second], 2500000, 500000) << "second " << second;
    // Seconds 6 and 7 come at least two seconds after the change, and must be within 20% of 0.8
    // Mbit/s.
    for (int second : {6, 7}) EXPECT_NEAR(bitsPerSecond[second], 800000, 160000) << "second " << second;
}

TEST(H264Encoder, KeyFramesAtTheIntervalButNotOftenerThanOncePerSecond) {
    H264EncoderSettings s = settings(1000000);
    s.keyFrameInterval = 5;  // below one second: raised to 30 frames
    auto encoder = H264Encoder::open(s).valueOr(nullptr);
    ASSERT_TRUE(encoder);
    std::vector<int> keys;
    for (int i = 0; i < 75; ++i) {
        std::vector<EncodedPacketPtr> out;
        // A key frame is requested at frame 40 only.
        ASSERT_TRUE(encoder->encode(TestMedia::indexedFrame(640, 360, i, i * kFrameUs), i == 40, out));
        for (const auto& p : out)
            if (p->keyFrame) keys.push_back(int(p->ptsUs / kFrameUs));
    }
    // 40 was asked for; the interval then counts from there.
    EXPECT_EQ(keys, (std::vector<int>{0, 30, 40, 70}));
    // The parameter sets are available for a decoder or muxer.
    EXPECT_FALSE(encoder->extradata().empty());
}

TEST(H264Encoder, RefusesTimeStampsThatDoNotMoveOn) {
    auto encoder = H264Encoder::open(settings(1000000)).valueOr(nullptr);
    ASSERT_TRUE(encoder);
    std::vector<EncodedPacketPtr> out;
    // The first stamp is taken. The same stamp again, a smaller one, and a missing frame are each
    // refused.
    EXPECT_TRUE(encoder->encode(TestMedia::indexedFrame(640, 360, 0, 1000), false, out));
    EXPECT_FALSE(encoder->encode(TestMedia::indexedFrame(640, 360, 1, 1000), false, out));
    EXPECT_FALSE(encoder->encode(TestMedia::indexedFrame(640, 360, 2, 500), false, out));
    EXPECT_FALSE(encoder->encode(nullptr, false, out));
}

TEST(H264Encoder, ScalesFramesOfAnotherSize) {
    auto encoder = H264Encoder::open(settings(1000000)).valueOr(nullptr);
    ASSERT_TRUE(encoder);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    // The decoder gets the encoder's parameter sets out of band, with zeroed padding as libavcodec
    // wants.
    decoder->extradata = static_cast<uint8_t*>(av_mallocz(encoder->extradata().size() + AV_INPUT_BUFFER_PADDING_SIZE));
    std::copy(encoder->extradata().begin(), encoder->extradata().end(), decoder->extradata);
    decoder->extradata_size = int(encoder->extradata().size());
    ASSERT_EQ(avcodec_open2(decoder, codec, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int decoded = 0;
    for (int i = 0; i < 10; ++i) {
        std::vector<EncodedPacketPtr> out;
        ASSERT_TRUE(encoder->encode(TestMedia::indexedFrame(320, 240, i, i * kFrameUs), false, out));
        // Flushing after the last frame drains any pictures the encoder still holds, so all ten
        // can be decoded.
        if (i == 9) encoder->flush(out);
        for (const auto& p : out) {
            av_new_packet(packet, int(p->data.size()));
            std::copy(p->data.begin(), p->data.end(), packet->data);
            avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
            while (avcodec_receive_frame(decoder, frame) == 0) {
                // The 320x240 input comes out at the encoder's 640x360.
                EXPECT_EQ(frame->width, 640);
                EXPECT_EQ(frame->height, 360);
                ++decoded;
            }
        }
    }
    EXPECT_EQ(decoded, 10);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
}

TEST(H264Encoder, PicksFasterPresetsForLargerPixelRates) {
    // The pixel rates are about 6.9, 27.6, 62.2 and 124.4 million a second. 720p at 30 still gets
    // veryfast, 1080p at 30 gets superfast, and 1080p at 60 gets ultrafast.
    EXPECT_EQ(H264Encoder::presetForPixelRate(640.0 * 360 * 30), "veryfast");
    EXPECT_EQ(H264Encoder::presetForPixelRate(1280.0 * 720 * 30), "veryfast");
    EXPECT_EQ(H264Encoder::presetForPixelRate(1920.0 * 1080 * 30), "superfast");
    EXPECT_EQ(H264Encoder::presetForPixelRate(1920.0 * 1080 * 60), "ultrafast");
}

TEST(H264Encoder, RefusesUnusableSettings) {
    const auto refused = H264Encoder::open(settings(0));
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.errorText().isEmpty());
    H264EncoderSettings s = settings(1000000);
    // A zero frame rate is refused as well as a zero bit rate.
    s.frameRate = 0;
    EXPECT_FALSE(H264Encoder::open(s));
}
