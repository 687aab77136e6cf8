#pragma once
#include "platform/streaming/RtmpMessage.h"

#include <QByteArray>
#include <deque>
#include <map>

// Reassembles messages from received chunks. Set Chunk Size messages are
// applied as soon as they are complete (they change how the following bytes
// are read) and are passed on too. Lengths and chunk sizes are bounded, so a
// hostile peer cannot make it allocate without limit; a violation puts the
// reader in a failed state.
class RtmpChunkReader {
public:
    static constexpr uint32_t kMaxMessageSize = 4 * 1024 * 1024;

    // Consumes bytes; false once the stream is malformed.
    bool feed(const char* data, qsizetype size);
    bool hasMessage() const { return !m_ready.empty(); }
    RtmpMessage takeMessage();
    bool failed() const { return m_failed; }
    uint32_t chunkSize() const { return m_chunkSize; }

private:
    struct State {
        uint32_t timestamp = 0;
        uint32_t delta = 0;
        uint32_t length = 0;
        uint8_t type = 0;
        uint32_t streamId = 0;
        bool extended = false;
        bool started = false;
        QByteArray partial;
    };
    // Parses one chunk from the front of the buffer: 1 done, 0 needs more bytes, -1 malformed.
    int parseChunk();

    QByteArray m_buffer;
    qsizetype m_offset = 0;
    uint32_t m_chunkSize = 128;
    std::map<uint32_t, State> m_states;
    std::deque<RtmpMessage> m_ready;
    bool m_failed = false;
};
