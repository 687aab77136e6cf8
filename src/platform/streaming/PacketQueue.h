#pragma once
#include "platform/FrameDropCounter.h"
#include "platform/media/EncodedPacket.h"

#include <QByteArray>
#include <QVariantMap>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// What a connection must send before the media of one encoder run: the
// metadata and the decoder configurations.
struct StreamHeaders {
    QVariantMap metadata;
    QByteArray avcConfiguration;             // empty: no video yet
    std::vector<uint8_t> audioConfiguration;  // empty: no audio
};
using StreamHeadersPtr = std::shared_ptr<const StreamHeaders>;

// A connection's backlog of encoded packets, bounded by `capacity`. Until it is
// opened it takes nothing; once open it begins with a video key frame. When
// full it drops video up to the next key frame (a decoder cannot use what
// follows a lost frame) but keeps audio, which is small, up to a hard limit of
// four times the capacity. Every packet dropped that way is counted; what is
// skipped while waiting for the first key frame is not. Pictures and sound
// dropped are also counted and logged as network send queue drops.
class PacketQueue {
public:
    struct Item {
        EncodedPacketPtr packet;
        StreamHeadersPtr headers;
    };

    explicit PacketQueue(size_t capacity) : m_capacity(capacity < 1 ? 1 : capacity) {}

    void open();
    void close();
    // True when the packet was queued.
    bool push(const EncodedPacketPtr& packet, const StreamHeadersPtr& headers);
    bool pop(Item& item);

    size_t size() const;
    // The media bytes of the packets waiting.
    uint64_t bytes() const;
    size_t capacity() const { return m_capacity; }
    uint64_t dropped() const;
    // The video packets (pictures) among them.
    int64_t droppedPictures() const { return m_droppedPictures.total(); }
    // Milliseconds of sound among them, by the AAC frame's length.
    int64_t droppedSoundMs() const { return m_droppedSound.total(); }
    bool isOpen() const;

private:
    const size_t m_capacity;
    mutable std::mutex m_mutex;
    std::deque<Item> m_items;
    uint64_t m_bytes = 0;
    bool m_open = false;
    bool m_started = false;
    bool m_waitingForKeyFrame = true;
    uint64_t m_dropped = 0;
    FrameDropCounter m_droppedPictures{FrameDropStage::NetworkSend};
    FrameDropCounter m_droppedSound{FrameDropStage::NetworkSend, DropUnit::SoundMs};
    std::optional<int64_t> m_lastAudioUs;
    int64_t m_audioPacketUs = 1024 * 1000000 / 44100;  // an AAC frame; measured from the packets
    int64_t m_droppedSoundUs = 0;
};
