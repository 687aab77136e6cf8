#pragma once
#include <cstdint>
#include <vector>

// Adapts the engine's video bit rate to what a stream's connections carry.
// One is made per stream for the session's adaptive bit-rate mode.
class StreamConditioner {
public:
    virtual ~StreamConditioner() = default;
    virtual void addConnectionWithId(int32_t connection) = 0;
    virtual void removeConnectionWithId(int32_t connection) = 0;
    virtual void startWithBitrate(int32_t bitsPerSecond, const std::vector<int32_t>& connections) = 0;
    virtual void stop() = 0;
};
