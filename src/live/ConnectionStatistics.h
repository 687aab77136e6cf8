#pragma once
#include <cstdint>

// Bit rate and backlog of the current stream, sampled from the engine's byte
// counters every two seconds. Times are seconds on the monotonic clock.
struct ConnectionStatistics {
    double startTime = 0;
    double prevTime = 0;
    double duration = 0;  // between the last two samples
    uint64_t prevBytesSent = 0;
    uint64_t prevBytesDelivered = 0;
    double bps = 0;      // delivered bits per second over the last interval
    double latency = 0;  // bytes in flight over bytes sent in the last interval: intervals of backlog

    ConnectionStatistics() = default;
    explicit ConnectionStatistics(double now) : startTime(now), prevTime(now) {}

    // The server connection is up: later samples measure from these counters.
    void resetBase(double now, uint64_t bytesSent, uint64_t bytesDelivered);
    // One sample of the counters at `now`.
    void sample(double now, uint64_t bytesSent, uint64_t bytesDelivered);
};
