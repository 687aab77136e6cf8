/*
 * A mutex-guarded, bounded backlog of packets for one connection, each queued with its stream
 * headers. open starts a run that waits for a key frame. push applies the key-frame and capacity
 * rules and counts drops. pop hands items out in order while bytes tracks the payload held, and
 * close empties the queue and refuses later pushes.
 */
#include "platform/streaming/PacketQueue.h"

void PacketQueue::open() {
    std::lock_guard lock(m_mutex);
    m_open = true;
    // Reopening keeps any queued items and the drop counters; only the run's key-frame gate is
    // reset.
    m_started = false;
    m_waitingForKeyFrame = true;
}

void PacketQueue::close() {
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_items.clear();
    m_bytes = 0;
}

bool PacketQueue::push(const EncodedPacketPtr& packet, const StreamHeadersPtr& headers) {
    if (!packet) return false;
    std::lock_guard lock(m_mutex);
    if (!m_open) return false;
    const bool video = packet->kind == EncodedPacket::Kind::Video;
    if (video) {
        if (m_waitingForKeyFrame && !packet->keyFrame) {
            // Pictures skipped before the run's first key frame are not counted as drops.
            if (m_started) {
                ++m_dropped;
                m_droppedPictures.drop();
            }
            return false;
        }
        // A full queue drops this picture and sets the gate again, so every picture up to the next
        // key frame is dropped too.
        if (m_items.size() >= m_capacity) {
            ++m_dropped;
            m_droppedPictures.drop();
            m_waitingForKeyFrame = true;
            return false;
        }
        m_waitingForKeyFrame = false;
        m_started = true;
    } else {
        // A sound packet lasts as long as the time between two of them.
        if (m_lastAudioUs && packet->ptsUs > *m_lastAudioUs && packet->ptsUs - *m_lastAudioUs < 1000000)
            m_audioPacketUs = packet->ptsUs - *m_lastAudioUs;
        m_lastAudioUs = packet->ptsUs;
        // Audio before the first picture has nothing to line up with.
        if (!m_started) return false;
        if (m_items.size() >= m_capacity * 4) {
            ++m_dropped;
            // Dropped sound is summed in microseconds and reported in whole milliseconds, so
            // fractions are not lost. At 23219 µs per packet, five drops report 23, 23, 23, 23,
            // then 24 ms.
            const int64_t toldMs = m_droppedSoundUs / 1000;
            m_droppedSoundUs += m_audioPacketUs;
            m_droppedSound.drop(m_droppedSoundUs / 1000 - toldMs);
            return false;
        }
    }
    m_items.push_back(Item{packet, headers});
    m_bytes += packet->data.size();
    return true;
}

bool PacketQueue::pop(Item& item) {
    std::lock_guard lock(m_mutex);
    if (m_items.empty()) return false;
    item = std::move(m_items.front());
    m_items.pop_front();
    // Keeps bytes equal to the payload of the items still queued.
    m_bytes -= item.packet->data.size();
    return true;
}

size_t PacketQueue::size() const {
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

uint64_t PacketQueue::bytes() const {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

uint64_t PacketQueue::dropped() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

bool PacketQueue::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_open;
}
