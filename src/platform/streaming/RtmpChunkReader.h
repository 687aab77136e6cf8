#pragma once
#include "platform/streaming/RtmpMessage.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <map>

// Reassembles messages from received chunks. Set Chunk Size messages are
// applied as soon as they are complete (they change how the following bytes
// are read) and are passed on too; Abort messages drop the half-received
// message they name. Lengths, chunk sizes, the number of chunk streams and the
// bytes held in half-received messages are bounded, so a hostile peer cannot
// make it allocate without limit; a violation puts the reader in a failed
// state with a reason in error().
class RtmpChunkReader {
public:
    static constexpr uint32_t kMaxMessageSize = 4 * 1024 * 1024;
    static constexpr qsizetype kMaxBufferedBytes = 2 * qsizetype(kMaxMessageSize);  // all half-received messages
    static constexpr size_t kMaxChunkStreams = 64;

    // Consumes bytes; false once the stream is malformed.
    bool feed(const char* data, qsizetype size);
    bool hasMessage() const { return !m_ready.empty(); }
    RtmpMessage takeMessage();
    bool failed() const { return m_failed; }
    const QString& error() const { return m_error; }
    uint32_t chunkSize() const { return m_chunkSize; }
    // Bytes of half-received messages held now, and the most held at once.
    qsizetype bufferedBytes() const { return m_buffered; }
    qsizetype peakBufferedBytes() const { return m_peakBuffered; }
    size_t chunkStreams() const { return m_states.size(); }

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
    enum class Parse { Done, NeedMore, Malformed };
    // Parses one chunk from the front of the buffer.
    Parse parseChunk();
    Parse refuse(const QString& why);
    bool applyControl(const RtmpMessage& message);

    QByteArray m_buffer;
    qsizetype m_offset = 0;
    uint32_t m_chunkSize = 128;
    std::map<uint32_t, State> m_states;
    std::deque<RtmpMessage> m_ready;
    qsizetype m_buffered = 0;
    qsizetype m_peakBuffered = 0;
    bool m_failed = false;
    QString m_error;
};
