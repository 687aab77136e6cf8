/*
 * Checks the bounded packet queue and the interleaver, using helpers that build packets at a time
 * in milliseconds and render a sequence as signed milliseconds. The queue is driven by open, push,
 * pop or drain, and close, and is read through dropped, size and bytes. The interleaver is driven
 * by pushes into an output vector, notes of captured audio time and a final flush, and is read
 * through that vector.
 */
#include "platform/streaming/PacketInterleaver.h"
#include "platform/streaming/PacketQueue.h"

#include <gtest/gtest.h>

namespace {

// Builds a video packet whose decoding and presentation times are both ms × 1000 microseconds, so
// video(33) gets 33000; the caller chooses whether it is a key frame.
EncodedPacketPtr video(int64_t ms, bool key = false) {
    auto p = std::make_shared<EncodedPacket>();
    p->kind = EncodedPacket::Kind::Video;
    p->dtsUs = p->ptsUs = ms * 1000;
    p->keyFrame = key;
    return p;
}

// Audio is always marked as a key frame, unlike video where the caller decides.
EncodedPacketPtr audio(int64_t ms) {
    auto p = std::make_shared<EncodedPacket>();
    p->kind = EncodedPacket::Kind::Audio;
    p->dtsUs = p->ptsUs = ms * 1000;
    p->keyFrame = true;
    return p;
}

// Audio is negated so both streams fit one list: {audio(5), video(20)} reads {-5, 20}. Audio at 0
// also reads 0, so a -0 in an expectation is simply 0.
std::vector<int64_t> times(const std::vector<EncodedPacketPtr>& packets) {
    std::vector<int64_t> out;
    for (const auto& p : packets) out.push_back((p->kind == EncodedPacket::Kind::Audio ? -1 : 1) * p->dtsUs / 1000);
    return out;
}

// Pops until pop reports false, so the queue is empty afterwards, and returns the taken packets'
// times in order.
std::vector<int64_t> drain(PacketQueue& q) {
    std::vector<EncodedPacketPtr> out;
    PacketQueue::Item item;
    while (q.pop(item)) out.push_back(item.packet);
    return times(out);
}

}  // namespace

TEST(PacketQueue, TakesNothingUntilOpenAndStartsWithAKeyFrame) {
    PacketQueue q(10);
    // Before open every push is refused. After open, audio and non-key video are refused until the
    // first video key frame, here video 3, and then audio 4 is taken.
    EXPECT_FALSE(q.push(video(0, true), nullptr));
    q.open();
    EXPECT_FALSE(q.push(audio(1), nullptr));
    EXPECT_FALSE(q.push(video(2), nullptr));
    EXPECT_TRUE(q.push(video(3, true), nullptr));
    EXPECT_TRUE(q.push(audio(4), nullptr));
    EXPECT_EQ(drain(q), (std::vector<int64_t>{3, -4}));
    EXPECT_EQ(q.dropped(), 0u);  // waiting for the start is not dropping
}

TEST(PacketQueue, WhenFullDropsVideoUpToTheNextKeyFrameAndKeepsAudio) {
    PacketQueue q(3);
    q.open();
    q.push(video(0, true), nullptr);
    q.push(video(1), nullptr);
    q.push(video(2), nullptr);
    // Videos 0 to 2 fill capacity 3, so video 3 is refused and a drop begins. Audio is still taken
    // past the capacity, leaving four items queued.
    EXPECT_FALSE(q.push(video(3), nullptr));  // full
    EXPECT_TRUE(q.push(audio(4), nullptr));   // audio still goes in
    PacketQueue::Item item;
    ASSERT_TRUE(q.pop(item));
    ASSERT_TRUE(q.pop(item));
    ASSERT_TRUE(q.pop(item));  // room again, but 5 depends on the lost 3
    EXPECT_FALSE(q.push(video(5), nullptr));
    EXPECT_TRUE(q.push(video(6, true), nullptr));
    EXPECT_TRUE(q.push(video(7), nullptr));
    EXPECT_EQ(drain(q), (std::vector<int64_t>{-4, 6, 7}));
    // Two drops: video 3 for lack of room, and video 5 because it falls before the next key frame.
    EXPECT_EQ(q.dropped(), 2u);
}

TEST(PacketQueue, BoundsAudioAtFourTimesTheCapacity) {
    PacketQueue q(2);
    q.open();
    q.push(video(0, true), nullptr);
    int accepted = 0;
    // Four times capacity 2 is 8 items in all, video included. The key frame plus 7 audio packets
    // fill it, and the other 13 of the 20 audio pushes count as dropped.
    for (int i = 0; i < 20; ++i) accepted += q.push(audio(i), nullptr) ? 1 : 0;
    EXPECT_EQ(accepted, 7);
    EXPECT_EQ(q.size(), 8u);
    EXPECT_EQ(q.dropped(), 13u);
}

TEST(PacketInterleaver, OrdersTheTwoStreamsByDecodingTime) {
    PacketInterleaver in;
    in.setAudioExpected(true);
    std::vector<EncodedPacketPtr> out;
    in.push(audio(5), out);
    in.push(video(20, true), out);
    in.push(video(53), out);
    EXPECT_EQ(times(out), (std::vector<int64_t>{-5}));  // the pictures wait for audio to catch up
    // Audio 26 passes picture 20, so 20 leaves just before it, and audio 47 still falls short of
    // 53. Audio 68 releases 53, but 68 itself stays held until flush, since no picture has reached
    // 68.
    in.push(audio(26), out);
    in.push(audio(47), out);
    in.push(audio(68), out);
    EXPECT_EQ(times(out), (std::vector<int64_t>{-5, 20, -26, -47, 53}));
    in.flush(out);
    EXPECT_EQ(times(out), (std::vector<int64_t>{-5, 20, -26, -47, 53, -68}));
}

TEST(PacketInterleaver, DoesNotHoldPicturesForAudioThatStopped) {
    PacketInterleaver in(100000);
    in.setAudioExpected(true);
    std::vector<EncodedPacketPtr> out;
    in.push(video(0, true), out);  // no audio yet: straight through
    in.push(audio(10), out);
    for (int ms = 33; ms <= 165; ms += 33) in.push(video(ms), out);
    // 33 and 66 wait for audio; by 132 the audio is 122 ms old and the wait ends.
    EXPECT_EQ(times(out), (std::vector<int64_t>{0, -10, 33, 66, 99, 132, 165}));
}

TEST(PacketInterleaver, HoldsPicturesOnlyUntilTheirSoundIsCaptured) {
    PacketInterleaver in;
    in.setAudioExpected(true);
    std::vector<EncodedPacketPtr> out;
    in.push(audio(0), out);
    // noteAudioInput takes microseconds like dtsUs: 40000 covers picture 33 but not 66, even
    // though no audio packet past 0 has been pushed.
    in.noteAudioInput(40000, out);  // sound to 40 ms is in the encoder, its packets not yet out
    in.push(video(33, true), out);
    in.push(video(66), out);
    EXPECT_EQ(times(out), (std::vector<int64_t>{-0, 33}));  // 66 has no sound yet
    in.push(audio(21), out);  // the encoder's look-ahead follows the picture
    // 60000 still falls short of 66, so only audio 21 is released; 80000 passes 66 and frees it.
    in.noteAudioInput(60000, out);
    EXPECT_EQ(times(out), (std::vector<int64_t>{-0, 33, -21}));
    in.noteAudioInput(80000, out);
    EXPECT_EQ(times(out), (std::vector<int64_t>{-0, 33, -21, 66}));
    // Picture 99 waits until audio 107 passes it. Audio 43, 64 and 85 leave before it in time
    // order, and 107 stays held.
    in.push(audio(43), out);
    in.push(video(99), out);
    in.push(audio(64), out);
    in.push(audio(85), out);
    in.push(audio(107), out);  // a packet already past the picture still merges in order
    EXPECT_EQ(times(out), (std::vector<int64_t>{-0, 33, -21, 66, -43, -64, -85, 99}));
}

TEST(PacketInterleaver, PassesThroughWithoutAudioOrWhenOff) {
    PacketInterleaver in;
    std::vector<EncodedPacketPtr> out;
    // With audio not expected, video goes straight out. Once the interleaver is switched off, both
    // streams pass through even though audio is expected.
    in.push(video(0), out);
    in.setAudioExpected(true);
    in.setEnabled(false);
    in.push(audio(5), out);
    in.push(video(1), out);
    EXPECT_EQ(times(out), (std::vector<int64_t>{0, -5, 1}));
}

// The queue's share of a backlog: the media bytes waiting, refused packets not counted.
TEST(PacketQueue, CountsTheBytesWaitingUntilTakenOrClosed) {
    // Copies a packet with a zero-filled payload of the given size, so bytes() has something to
    // count while the time stays as the helper set it.
    const auto sized = [](EncodedPacketPtr p, size_t bytes) {
        auto copy = std::make_shared<EncodedPacket>(*p);
        copy->data.assign(bytes, 0);
        return EncodedPacketPtr(copy);
    };
    PacketQueue q(2);
    q.open();
    EXPECT_FALSE(q.push(sized(video(0), 500), nullptr));  // before the first key frame
    EXPECT_EQ(q.bytes(), 0u);
    q.push(sized(video(1, true), 1000), nullptr);
    q.push(sized(audio(2), 30), nullptr);
    // Video 1 and audio 2 fill capacity 2, so video 3 is refused and its 700 bytes are not
    // counted: 1000 + 30 = 1030.
    EXPECT_FALSE(q.push(sized(video(3), 700), nullptr));  // full
    EXPECT_EQ(q.bytes(), 1030u);
    PacketQueue::Item item;
    // The pop takes video 1 first, leaving the audio's 30 bytes; close then discards the rest,
    // bringing the count to 0.
    ASSERT_TRUE(q.pop(item));
    EXPECT_EQ(q.bytes(), 30u);
    q.close();
    EXPECT_EQ(q.bytes(), 0u);
}
