#pragma once
#include "platform/media/EncodedPacket.h"

#include <cstdint>
#include <deque>
#include <vector>

// Puts the packets of the two encoders into one sequence ordered by decoding
// time. A packet waits until the other stream has caught up with it, or until
// the other stream has been silent for `maxWaitUs` of this stream's time.
// Video is not held for audio that has not come for that long (a muted or
// missing microphone), and without an audio encoder (or with interleaving off)
// packets pass straight through.
//
// When told how far the sound handed to the audio encoder reaches
// (noteAudioInput), a picture waits only until its sound was captured, not for
// the audio encoder's own look-ahead: the AAC packets still inside the encoder
// then follow the picture, at most that look-ahead (about two AAC frames) late.
class PacketInterleaver {
public:
    explicit PacketInterleaver(int64_t maxWaitUs = 500000) : m_maxWaitUs(maxWaitUs) {}

    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setAudioExpected(bool expected) { m_audioExpected = expected; }
    // Sound up to `endUs` has been handed to the audio encoder.
    void noteAudioInput(int64_t endUs, std::vector<EncodedPacketPtr>& out);
    void push(const EncodedPacketPtr& packet, std::vector<EncodedPacketPtr>& out);
    void flush(std::vector<EncodedPacketPtr>& out);
    void clear();

private:
    void release(std::vector<EncodedPacketPtr>& out);

    const int64_t m_maxWaitUs;
    bool m_enabled = true;
    bool m_audioExpected = false;
    bool m_audioSeen = false;
    int64_t m_lastAudioDtsUs = 0;
    int64_t m_audioInputEndUs = INT64_MIN;
    std::deque<EncodedPacketPtr> m_video;
    std::deque<EncodedPacketPtr> m_audio;
};
