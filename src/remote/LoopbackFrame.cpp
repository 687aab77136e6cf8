/*
 * Frames are encoded and decoded here. encoded puts kind, the UUID's 16 RFC 4122 bytes, the code
 * and the data behind a big-endian length of that body. LoopbackFrameReader buffers socket bytes,
 * and next cuts one frame at a time from the front, so callers loop on next after each append. A
 * bad length or kind empties the buffer and sets the broken flag; after that, append drops bytes
 * and next yields nothing.
 */
#include "remote/LoopbackFrame.h"

#include <QtEndian>
#include <QUuid>
#include <array>

namespace {

// There are two ranges, one per direction: peripheral kinds 1 through 7 and central kinds 20
// through 25. Any byte between or outside them is unknown.
bool knownKind(uint8_t kind) {
    return (kind >= uint8_t(LoopbackFrameKind::Advertise) && kind <= uint8_t(LoopbackFrameKind::WriteAck)) ||
           (kind >= uint8_t(LoopbackFrameKind::Connect) && kind <= uint8_t(LoopbackFrameKind::Write));
}

QByteArray uuidBytes(const QBluetoothUuid& uuid) { return uuid.toRfc4122(); }

QBluetoothUuid uuidFrom(const char* bytes) { return QBluetoothUuid(QUuid::fromRfc4122(QByteArrayView(bytes, 16))); }

}  // namespace

QByteArray LoopbackFrame::encoded() const {
    QByteArray body;
    body.reserve(LoopbackFrameReader::kHeader + data.size());
    body.append(char(kind));
    body.append(uuidBytes(uuid));
    body.append(char(code));
    body.append(data);
    std::array<char, 4> length{};
    // Example: 5 data bytes give a 23-byte body (18 header bytes plus 5), so the prefix is 00 00
    // 00 17 and the frame is 27 bytes.
    qToBigEndian<quint32>(quint32(body.size()), length.data());
    return QByteArray(length.data(), 4) + body;
}

QByteArray LoopbackFrame::uuidList(const QList<QBluetoothUuid>& uuids) {
    QByteArray out;
    for (const QBluetoothUuid& uuid : uuids) out.append(uuidBytes(uuid));
    return out;
}

std::optional<QList<QBluetoothUuid>> LoopbackFrame::readUuidList(const QByteArray& data) {
    // A length that is not a multiple of 16 is rejected. Empty data gives an empty list, which
    // callers treat as "all".
    if (data.size() % 16 != 0) return std::nullopt;
    QList<QBluetoothUuid> out;
    for (qsizetype at = 0; at < data.size(); at += 16) out.append(uuidFrom(data.constData() + at));
    return out;
}

void LoopbackFrameReader::append(const QByteArray& bytes) {
    if (!m_broken) m_buffer.append(bytes);
}

std::optional<LoopbackFrame> LoopbackFrameReader::next() {
    if (m_broken || m_buffer.size() < 4) return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    // The length counts the body only. Below 18 there is no room for kind, UUID and code, and
    // above kMaxFrame the stream is abandoned.
    if (length < quint32(kHeader) || length > quint32(kMaxFrame)) {
        m_broken = true;
        m_buffer.clear();
        return std::nullopt;
    }
    // The whole body must be buffered first. The prefix is left in place and read again on the
    // next call.
    if (m_buffer.size() < qsizetype(4 + length)) return std::nullopt;
    const char* body = m_buffer.constData() + 4;
    if (!knownKind(uint8_t(body[0]))) {
        m_broken = true;
        m_buffer.clear();
        return std::nullopt;
    }
    LoopbackFrame frame;
    frame.kind = LoopbackFrameKind(uint8_t(body[0]));
    frame.uuid = uuidFrom(body + 1);
    frame.code = uint8_t(body[17]);
    frame.data = QByteArray(body + kHeader, qsizetype(length) - kHeader);
    m_buffer.remove(0, qsizetype(4 + length));
    return frame;
}
