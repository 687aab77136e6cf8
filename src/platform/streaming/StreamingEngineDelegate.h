#pragma once
#include "platform/streaming/StreamingSettings.h"

#include <QVariantMap>
#include <cstdint>

// Told of each connection's progress, on the connection's own thread. The
// info holds the server's last status ("level", "code", "description") and,
// when the failure was found here rather than told by the server, "error".
class StreamingEngineDelegate {
public:
    virtual ~StreamingEngineDelegate() = default;
    virtual void connectionStateDidChange(int32_t connection, ConnectionState state, ConnectionStatus status,
                                          const QVariantMap& info) = 0;
};
