#pragma once
#include "platform/streaming/RtmpMessage.h"

#include <QByteArray>
#include <map>

// Splits messages into chunks. The first message of a chunk stream gets a
// full header, later ones a delta header on the same message stream; long
// time stamps use the extended field, repeated in continuation chunks.
class RtmpChunkWriter {
public:
    // The size the peer was told with a Set Chunk Size message.
    void setChunkSize(uint32_t size) { m_chunkSize = size < 1 ? 1 : size; }
    uint32_t chunkSize() const { return m_chunkSize; }
    void write(const RtmpMessage& message, QByteArray& out);

private:
    struct Last {
        uint32_t streamId = 0;
        uint32_t timestamp = 0;
    };
    uint32_t m_chunkSize = 128;
    std::map<uint32_t, Last> m_last;
};
