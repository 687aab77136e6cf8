#pragma once
#include <cstdint>

// Bit rate and backlog of the current stream, sampled from the engine's byte
// counters every two seconds. Times are seconds on the monotonic clock.
//
// A server acknowledges what it received only once a whole acknowledgement
// window has come in, so its count rises in steps of that window. Bytes sent
// less than one window ahead of its count are taken as delivered: otherwise a
// steady stream whose window is about one interval's worth reads alternately
// as twice its rate and as nothing, with a backlog that comes and goes.
struct ConnectionStatistics {
    double startTime = 0;
    double prevTime = 0;
    double duration = 0;  // between the last two samples
    uint64_t prevBytesSent = 0;
    uint64_t prevBytesDelivered = 0;  // at the last sample, acknowledged or inside the window
    double bps = 0;      // delivered bits per second over the last interval
    double latency = 0;  // bytes in flight over bytes sent in the last interval: intervals of backlog
    uint64_t acknowledgementWindow = 0;  // 0: the server acknowledges every byte

    ConnectionStatistics() = default;
    explicit ConnectionStatistics(double now, uint64_t window = 0)
        : startTime(now), prevTime(now), acknowledgementWindow(window) {}

    // The server connection is up: later samples measure from these counters.
    void resetBase(double now, uint64_t bytesSent, uint64_t bytesAcknowledged);
    // One sample of the counters at `now`.
    void sample(double now, uint64_t bytesSent, uint64_t bytesAcknowledged);
    // What the server holds of the bytes sent, by its acknowledgements.
    uint64_t delivered(uint64_t bytesSent, uint64_t bytesAcknowledged) const;
};
