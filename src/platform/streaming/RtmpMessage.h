#pragma once
#include <QByteArray>
#include <cstdint>

// One RTMP message, before chunking or after reassembly.
struct RtmpMessage {
    enum Type : uint8_t {
        SetChunkSize = 1,
        Abort = 2,
        Acknowledgement = 3,
        UserControl = 4,
        WindowAckSize = 5,
        SetPeerBandwidth = 6,
        Audio = 8,
        Video = 9,
        CommandAmf3 = 17,  // a format byte, then an AMF0 command
        DataAmf0 = 18,
        CommandAmf0 = 20,
    };
    // The event type that starts a UserControl message.
    enum UserControlEvent : uint16_t { PingRequest = 6, PingResponse = 7 };
    // Chunk streams this publisher uses.
    enum ChunkStream : uint32_t { ControlChunks = 2, CommandChunks = 3, AudioChunks = 4, DataChunks = 5, VideoChunks = 6 };

    uint32_t chunkStream = CommandChunks;
    uint8_t type = CommandAmf0;
    uint32_t streamId = 0;
    uint32_t timestamp = 0;  // milliseconds
    QByteArray payload;
};
