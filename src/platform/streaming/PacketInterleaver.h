#pragma once
#include "platform/media/EncodedPacket.h"

#include <deque>
#include <vector>

// Puts the packets of the two encoders into one sequence ordered by decoding
// time. A packet waits until the other stream has caught up with it, or until
// the other stream has been silent for `maxWaitUs` of this stream's time.
// Video is not held for audio that has not come for that long (a muted or
// missing microphone), and without an audio encoder (or with interleaving off)
// packets pass straight through.
class PacketInterleaver {
public:
    explicit PacketInterleaver(int64_t maxWaitUs = 500000) : m_maxWaitUs(maxWaitUs) {}

    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setAudioExpected(bool expected) { m_audioExpected = expected; }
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
    std::deque<EncodedPacketPtr> m_video;
    std::deque<EncodedPacketPtr> m_audio;
};
