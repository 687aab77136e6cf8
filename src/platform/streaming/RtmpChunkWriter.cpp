/*
 * Splits outgoing RTMP messages into chunks and appends them to out. For each chunk stream it
 * remembers the last message stream id and time stamp, so a later message there can use a type 1
 * header with a time-stamp delta.
 */
#include "platform/streaming/RtmpChunkWriter.h"

namespace {

void put24(QByteArray& out, uint32_t v) {
    out.append(char((v >> 16) & 0xFF));
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

void put32be(QByteArray& out, uint32_t v) {
    put24(out, v >> 8);
    out.append(char(v & 0xFF));
}

// Ids below 64 fit in the first byte. Ids up to 319 use one extra byte, and larger ones use two
// extra bytes, low byte first.
void putBasicHeader(QByteArray& out, int fmt, uint32_t csid) {
    if (csid < 64) {
        out.append(char((fmt << 6) | csid));
    } else if (csid < 320) {
        out.append(char(fmt << 6));
        out.append(char(csid - 64));
    } else {
        out.append(char((fmt << 6) | 1));
        out.append(char((csid - 64) & 0xFF));
        out.append(char(((csid - 64) >> 8) & 0xFF));
    }
}

}  // namespace

void RtmpChunkWriter::write(const RtmpMessage& message, QByteArray& out) {
    // Ids 0 and 1 are the basic header's escape values, so such messages go on chunk stream 2.
    const uint32_t csid = message.chunkStream < 2 ? 2 : message.chunkStream;
    // The header length field has 24 bits, so larger payload sizes are cut to their low bits.
    const uint32_t length = uint32_t(message.payload.size()) & 0xFFFFFF;
    auto found = m_last.find(csid);
    // A full header is needed when the chunk stream is new, the message stream changes, or the
    // time stamp goes backwards, since a delta cannot be negative.
    const bool full = found == m_last.end() || found->second.streamId != message.streamId ||
                      message.timestamp < found->second.timestamp;
    const uint32_t stamp = full ? message.timestamp : message.timestamp - found->second.timestamp;
    // A stamp of 0xFFFFFF or more goes in a 4-byte field after the header, and the 24-bit field
    // holds FFFFFF.
    const bool extended = stamp >= 0xFFFFFF;

    // The reserve allows for the header plus up to five bytes per continuation chunk.
    out.reserve(out.size() + qsizetype(length) + 18 + qsizetype(length / m_chunkSize) * 5);
    putBasicHeader(out, full ? 0 : 1, csid);
    put24(out, extended ? 0xFFFFFF : stamp);
    put24(out, length);
    out.append(char(message.type));
    if (full) {
        const uint32_t sid = message.streamId;  // little-endian on the wire
        out.append(char(sid & 0xFF));
        out.append(char((sid >> 8) & 0xFF));
        out.append(char((sid >> 16) & 0xFF));
        out.append(char((sid >> 24) & 0xFF));
    }
    if (extended) put32be(out, stamp);

    const char* data = message.payload.constData();
    uint32_t done = 0;
    while (true) {
        const uint32_t n = std::min(m_chunkSize, length - done);
        out.append(data + done, n);
        done += n;
        if (done >= length) break;
        // Each continuation chunk uses a type 3 header and repeats the extended stamp when there
        // is one.
        putBasicHeader(out, 3, csid);
        if (extended) put32be(out, stamp);
    }
    m_last[csid] = Last{message.streamId, message.timestamp};
}
