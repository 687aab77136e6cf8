#pragma once
#include "platform/streaming/StreamingSettings.h"

#include <QVariantMap>
#include <cstdint>

// Told of each connection's progress, on the connection's own thread. The
// info holds the server's last status ("level", "code", "description", each
// one line of at most ServerText::kMaxLength characters) and,
// when the failure was found here rather than told by the server, "error";
// failures of a kind the session treats apart also carry "errorKind".
class StreamingEngineDelegate {
public:
    virtual ~StreamingEngineDelegate() = default;
    virtual void connectionStateDidChange(int32_t connection, ConnectionState state, ConnectionStatus status,
                                          const QVariantMap& info) = 0;
};

// The values of the info's "errorKind".
namespace StreamingErrorKind {
inline constexpr const char* kKey = "errorKind";
// The server's TLS certificate was refused (untrusted issuer, self-signed,
// another host's name): the same server will be refused again, so a retry
// cannot help.
inline constexpr const char* kCertificate = "certificate";
// The server sent chunks or messages that break the RTMP protocol or exceed
// what this publisher holds for a peer.
inline constexpr const char* kProtocol = "protocol";
}  // namespace StreamingErrorKind
