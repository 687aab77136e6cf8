/*
 * Builds the plain RTMP handshake packets: the client's C0+C1, its C2 echoing the server's S1, and
 * a server's S0+S1+S2 for the other side.
 */
#include "platform/streaming/RtmpHandshake.h"

#include <QRandomGenerator>

namespace {

QByteArray randomPacket() {
    QByteArray packet(RtmpHandshake::kPacketSize, '\0');
    // time (0) and zero version field, then random bytes
    auto* words = reinterpret_cast<quint32*>(packet.data() + 8);
    // The 1528 bytes after the zeroed 8-byte header are filled as 382 random 32-bit words.
    QRandomGenerator::global()->fillRange(words, (RtmpHandshake::kPacketSize - 8) / 4);
    return packet;
}

}  // namespace

QByteArray RtmpHandshake::clientHello() {
    QByteArray out;
    out.append(kVersion);
    out.append(randomPacket());
    return out;
}

bool RtmpHandshake::clientReply(const QByteArray& s0s1, QByteArray& c2) {
    if (s0s1.size() < 1 + kPacketSize || s0s1[0] != kVersion) return false;
    // C2 is S1 exactly as received; any S2 bytes after it are not looked at.
    c2 = s0s1.mid(1, kPacketSize);
    return true;
}

bool RtmpHandshake::serverReply(const QByteArray& c0c1, QByteArray& s0s1s2) {
    if (c0c1.size() < 1 + kPacketSize || c0c1[0] != kVersion) return false;
    s0s1s2.clear();
    s0s1s2.append(kVersion);
    s0s1s2.append(randomPacket());
    s0s1s2.append(c0c1.mid(1, kPacketSize));
    return true;
}
