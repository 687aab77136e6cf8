#pragma once
#include <QByteArray>

// The plain RTMP handshake (version 3, no digest): C0+C1 out, S0+S1+S2 in,
// C2 (S1 echoed) out. serverReply() is the other side, for test servers.
class RtmpHandshake {
public:
    static constexpr int kPacketSize = 1536;
    static constexpr char kVersion = 3;

    static QByteArray clientHello();
    // `s0s1` holds at least 1 + kPacketSize bytes; false when S0 is not version 3.
    static bool clientReply(const QByteArray& s0s1, QByteArray& c2);
    // `c0c1` holds 1 + kPacketSize bytes; the answer is S0+S1+S2.
    static bool serverReply(const QByteArray& c0c1, QByteArray& s0s1s2);
};
