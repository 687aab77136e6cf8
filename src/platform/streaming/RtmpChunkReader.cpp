#include "platform/streaming/RtmpChunkReader.h"

#include <QtEndian>

namespace {

uint32_t get24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }

}  // namespace

bool RtmpChunkReader::feed(const char* data, qsizetype size) {
    if (m_failed) return false;
    m_buffer.append(data, size);
    while (true) {
        const int r = parseChunk();
        if (r < 0) {
            m_failed = true;
            m_buffer.clear();
            m_offset = 0;
            return false;
        }
        if (r == 0) break;
    }
    if (m_offset > 0) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    return true;
}

RtmpMessage RtmpChunkReader::takeMessage() {
    RtmpMessage m = std::move(m_ready.front());
    m_ready.pop_front();
    return m;
}

int RtmpChunkReader::parseChunk() {
    const auto* p = reinterpret_cast<const uint8_t*>(m_buffer.constData()) + m_offset;
    const qsizetype available = m_buffer.size() - m_offset;
    qsizetype pos = 0;
    if (available < 1) return 0;
    const int fmt = p[0] >> 6;
    uint32_t csid = p[0] & 0x3F;
    pos = 1;
    if (csid == 0) {
        if (available < 2) return 0;
        csid = 64 + p[1];
        pos = 2;
    } else if (csid == 1) {
        if (available < 3) return 0;
        csid = 64 + p[1] + (uint32_t(p[2]) << 8);
        pos = 3;
    }
    static const int kHeaderSize[4] = {11, 7, 3, 0};
    if (available < pos + kHeaderSize[fmt]) return 0;

    auto found = m_states.find(csid);
    if (fmt != 0 && found == m_states.end()) return -1;  // no earlier header to refer to
    State next = found == m_states.end() ? State{} : found->second;
    const bool newMessage = next.partial.isEmpty();
    uint32_t field = 0;
    if (fmt <= 2) {
        field = get24(p + pos);
        next.extended = field == 0xFFFFFF;
    }
    if (fmt <= 1) {
        next.length = get24(p + pos + 3);
        next.type = p[pos + 6];
        if (next.length > kMaxMessageSize) return -1;
    }
    if (fmt == 0) next.streamId = qFromLittleEndian<uint32_t>(p + pos + 7);
    pos += kHeaderSize[fmt];
    if (next.extended) {
        if (available < pos + 4) return 0;
        const uint32_t ext = qFromBigEndian<uint32_t>(p + pos);
        pos += 4;
        if (fmt <= 2) field = ext;
    }
    if (fmt <= 2 && !newMessage) return -1;  // a new header in the middle of a message
    if (newMessage) {
        if (fmt == 0) {
            next.timestamp = field;
            next.delta = 0;
        } else if (fmt == 1 || fmt == 2) {
            next.delta = field;
            next.timestamp += field;
        } else if (next.started) {
            next.timestamp += next.delta;
        }
    }
    const uint32_t want = std::min<uint32_t>(m_chunkSize, next.length - uint32_t(next.partial.size()));
    if (available < pos + qsizetype(want)) return 0;
    if (found != m_states.end()) found->second.partial = QByteArray();  // so the append below does not copy
    next.partial.append(reinterpret_cast<const char*>(p + pos), want);
    pos += want;
    next.started = true;
    m_offset += pos;

    if (uint32_t(next.partial.size()) >= next.length) {
        RtmpMessage message;
        message.chunkStream = csid;
        message.type = next.type;
        message.streamId = next.streamId;
        message.timestamp = next.timestamp;
        message.payload = std::move(next.partial);
        next.partial = QByteArray();
        if (message.type == RtmpMessage::SetChunkSize) {
            if (message.payload.size() < 4) return -1;
            const uint32_t size = qFromBigEndian<uint32_t>(message.payload.constData()) & 0x7FFFFFFF;
            if (size < 1 || size > kMaxMessageSize) return -1;
            m_chunkSize = size;
        }
        m_ready.push_back(std::move(message));
    }
    m_states[csid] = std::move(next);
    return 1;
}
