/*
 * Merges video and audio packets into decoding-time order. Each kind is held in its own deque
 * until release can emit the earlier head. push routes each packet. noteAudioInput lets video go
 * once its sound has reached the audio encoder. flush empties both deques in order, and clear
 * resets the state for a new run.
 */
#include "platform/streaming/PacketInterleaver.h"

void PacketInterleaver::push(const EncodedPacketPtr& packet, std::vector<EncodedPacketPtr>& out) {
    if (!packet) return;
    // When passing straight through, anything still held is emitted first, so the packet cannot
    // overtake earlier ones.
    if (!m_enabled || !m_audioExpected) {
        flush(out);
        out.push_back(packet);
        return;
    }
    if (packet->kind == EncodedPacket::Kind::Audio) {
        m_audioSeen = true;
        m_lastAudioDtsUs = packet->dtsUs;
        m_audio.push_back(packet);
    } else if (!m_audioSeen || packet->dtsUs - m_lastAudioDtsUs > m_maxWaitUs) {
        flush(out);
        out.push_back(packet);
        return;
    } else {
        m_video.push_back(packet);
    }
    release(out);
}

void PacketInterleaver::noteAudioInput(int64_t endUs, std::vector<EncodedPacketPtr>& out) {
    // A mark that does not move forward is ignored.
    if (endUs <= m_audioInputEndUs) return;
    m_audioInputEndUs = endUs;
    if (m_enabled && m_audioExpected) release(out);
}

void PacketInterleaver::release(std::vector<EncodedPacketPtr>& out) {
    while (!m_video.empty() && !m_audio.empty()) {
        // On equal decoding times video goes first.
        auto& from = m_audio.front()->dtsUs < m_video.front()->dtsUs ? m_audio : m_video;
        out.push_back(std::move(from.front()));
        from.pop_front();
    }
    // The sound of these pictures is captured; only the encoder's look-ahead is left.
    while (!m_video.empty() && m_audio.empty() && m_video.front()->dtsUs <= m_audioInputEndUs) {
        out.push_back(std::move(m_video.front()));
        m_video.pop_front();
    }
    // A deque spanning more than maxWaitUs from front to back gives up its oldest packets, so a
    // stalled stream cannot hold the other without limit.
    for (auto* waiting : {&m_video, &m_audio}) {
        while (!waiting->empty() && waiting->back()->dtsUs - waiting->front()->dtsUs > m_maxWaitUs) {
            out.push_back(std::move(waiting->front()));
            waiting->pop_front();
        }
    }
}

void PacketInterleaver::flush(std::vector<EncodedPacketPtr>& out) {
    release(out);
    while (!m_video.empty() || !m_audio.empty()) {
        const bool takeVideo =
            m_audio.empty() || (!m_video.empty() && m_video.front()->dtsUs <= m_audio.front()->dtsUs);
        auto& from = takeVideo ? m_video : m_audio;
        out.push_back(std::move(from.front()));
        from.pop_front();
    }
}

void PacketInterleaver::clear() {
    m_video.clear();
    m_audio.clear();
    m_audioSeen = false;
    m_audioInputEndUs = INT64_MIN;
}
