/*
 * Reassembles RTMP messages from chunks in an accumulating buffer. It keeps per-chunk-stream state
 * (last header fields, time stamp, half-received payload) and queues each whole message for
 * takeMessage. feed appends bytes and calls parseChunk until more bytes are needed or the stream
 * fails. Each complete message first passes through applyControl, so a chunk size change applies
 * to the very next chunk. After a failure all state is dropped and every later feed returns false.
 */
#include "platform/streaming/RtmpChunkReader.h"

#include <QtEndian>
#include <algorithm>
#include <optional>

namespace {

uint32_t get24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }

}  // namespace

bool RtmpChunkReader::feed(const char* data, qsizetype size) {
    if (m_failed) return false;
    m_buffer.append(data, size);
    while (true) {
        const Parse r = parseChunk();
        if (r == Parse::Malformed) {
            m_failed = true;
            m_buffer.clear();
            m_offset = 0;
            m_states.clear();
            m_buffered = 0;
            return false;
        }
        if (r == Parse::NeedMore) break;
    }
    // Consumed bytes are removed once per feed rather than once per chunk, since parseChunk reads
    // from m_offset.
    if (m_offset > 0) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    return true;
}

// Requires hasMessage() to be true; front() on an empty deque is undefined.
RtmpMessage RtmpChunkReader::takeMessage() {
    RtmpMessage m = std::move(m_ready.front());
    m_ready.pop_front();
    return m;
}

RtmpChunkReader::Parse RtmpChunkReader::refuse(const QString& why) {
    m_error = why;
    return Parse::Malformed;
}

RtmpChunkReader::Parse RtmpChunkReader::parseChunk() {
    const auto* p = reinterpret_cast<const uint8_t*>(m_buffer.constData()) + m_offset;
    const qsizetype available = m_buffer.size() - m_offset;
    qsizetype pos = 0;
    if (available < 1) return Parse::NeedMore;
    const int fmt = p[0] >> 6;
    uint32_t csid = p[0] & 0x3F;
    pos = 1;
    if (csid == 0) {
        if (available < 2) return Parse::NeedMore;
        // One extra byte gives ids 64 to 319. Two bytes, low byte first, reach up to 65599.
        csid = 64 + p[1];
        pos = 2;
    } else if (csid == 1) {
        if (available < 3) return Parse::NeedMore;
        csid = 64 + p[1] + (uint32_t(p[2]) << 8);
        pos = 3;
    }
    // The message header size depends on fmt: 11 bytes for type 0, 7 for type 1, 3 for type 2,
    // none for type 3.
    static const int kHeaderSize[4] = {11, 7, 3, 0};
    // On NeedMore nothing is consumed, so the same chunk is parsed again from its start on the
    // next feed.
    if (available < pos + kHeaderSize[fmt]) return Parse::NeedMore;

    auto found = m_states.find(csid);
    if (found == m_states.end()) {
        // A chunk stream has to begin with a type 0 header, because it has no earlier fields to
        // inherit.
        if (fmt != 0) return refuse(QString("a chunk refers to chunk stream %1, which was never opened").arg(csid));
        if (m_states.size() >= kMaxChunkStreams)
            return refuse(QString("more than %1 chunk streams").arg(kMaxChunkStreams));
    }
    // The parse works on a copy, so an early NeedMore or refusal leaves the stored state
    // unchanged.
    State next = found == m_states.end() ? State{} : found->second;
    const bool newMessage = next.partial.isEmpty();
    uint32_t field = 0;
    if (fmt <= 2) {
        field = get24(p + pos);
        // Types 0 to 2 decide whether an extended time stamp follows; type 3 inherits that choice.
        next.extended = field == 0xFFFFFF;
    }
    if (fmt <= 1) {
        next.length = get24(p + pos + 3);
        next.type = p[pos + 6];
        if (next.length > kMaxMessageSize)
            return refuse(QString("a message of %1 bytes, more than the %2 allowed").arg(next.length).arg(kMaxMessageSize));
    }
    if (fmt == 0) next.streamId = qFromLittleEndian<uint32_t>(p + pos + 7);
    pos += kHeaderSize[fmt];
    if (next.extended) {
        if (available < pos + 4) return Parse::NeedMore;
        const uint32_t ext = qFromBigEndian<uint32_t>(p + pos);
        pos += 4;
        // A type 3 chunk reads the extended field to keep its place, but the value is not used.
        if (fmt <= 2) field = ext;
    }
    // Only a type 3 chunk may continue a message already under way.
    if (fmt <= 2 && !newMessage) return refuse("a new chunk header in the middle of a message");
    if (newMessage) {
        if (fmt == 0) {
            // A type 3 chunk after a type 0 one takes its time stamp as the delta.
            next.timestamp = field;
            next.delta = field;
        } else if (fmt == 1 || fmt == 2) {
            next.delta = field;
            next.timestamp += field;
        } else if (next.started) {
            next.timestamp += next.delta;
        }
    }
    // At most one chunk size of the remaining payload is taken. A 300-byte message at chunk size
    // 128 arrives as 128, 128 and 44 bytes.
    const uint32_t want = std::min<uint32_t>(m_chunkSize, next.length - uint32_t(next.partial.size()));
    if (available < pos + qsizetype(want)) return Parse::NeedMore;
    if (m_buffered + qsizetype(want) > kMaxBufferedBytes)
        return refuse(QString("more than %1 bytes in half-received messages").arg(kMaxBufferedBytes));
    if (found != m_states.end()) found->second.partial = QByteArray();  // so the append below does not copy
    next.partial.append(reinterpret_cast<const char*>(p + pos), want);
    m_buffered += want;
    m_peakBuffered = std::max(m_peakBuffered, m_buffered);
    pos += want;
    next.started = true;
    m_offset += pos;

    std::optional<RtmpMessage> complete;
    if (uint32_t(next.partial.size()) >= next.length) {
        RtmpMessage message;
        message.chunkStream = csid;
        message.type = next.type;
        message.streamId = next.streamId;
        message.timestamp = next.timestamp;
        m_buffered -= next.partial.size();
        message.payload = std::move(next.partial);
        next.partial = QByteArray();
        complete = std::move(message);
    }
    m_states[csid] = std::move(next);
    if (complete) {
        // applyControl has already set the error; feed then clears all state.
        if (!applyControl(*complete)) return Parse::Malformed;
        m_ready.push_back(std::move(*complete));
    }
    return Parse::Done;
}

// Control messages that change how the following chunks are read.
bool RtmpChunkReader::applyControl(const RtmpMessage& message) {
    if (message.type != RtmpMessage::SetChunkSize && message.type != RtmpMessage::Abort) return true;
    if (message.payload.size() < 4) {
        refuse(QString("a control message of type %1 with %2 bytes").arg(message.type).arg(message.payload.size()));
        return false;
    }
    const uint32_t value = qFromBigEndian<uint32_t>(message.payload.constData());
    if (message.type == RtmpMessage::SetChunkSize) {
        // The top bit is masked off, so it cannot make the size huge.
        const uint32_t size = value & 0x7FFFFFFF;
        if (size < 1 || size > kMaxMessageSize) {
            refuse(QString("a chunk size of %1").arg(size));
            return false;
        }
        m_chunkSize = size;
        return true;
    }
    // Abort names a chunk stream id, and an unknown id is ignored. Only the partial payload is
    // discarded; the header fields stay for the next chunk.
    const auto aborted = m_states.find(value);
    if (aborted != m_states.end()) {
        m_buffered -= aborted->second.partial.size();
        aborted->second.partial = QByteArray();
    }
    return true;
}
