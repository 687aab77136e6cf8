#pragma once
#include "live/TrafficHistory.h"

#include <cstdint>
#include <map>

// The backlog of a stream's connections in seconds, measured at a tick: the bytes in
// flight over the delivered rate. Each connection's latency moves into its stats.
struct ConditionerLatency {
    double value = 0;     // the largest connection's
    bool rising = false;  // some connection's latency is above its last one

    // `tickSeconds` turns the mean delivered bytes per tick into bytes per second.
    // Bytes in flight with nothing delivered is an unbounded backlog, not none.
    static ConditionerLatency measure(std::map<int32_t, StreamStats>& stats, double tickSeconds);
};
