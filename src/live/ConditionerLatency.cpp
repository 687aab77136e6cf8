/*
 * Computes one tick's backlog across all connections in the map, moving each connection's last
 * latency into its previous one as it goes.
 */
#include "live/ConditionerLatency.h"

#include <algorithm>
#include <limits>

ConditionerLatency ConditionerLatency::measure(std::map<int32_t, StreamStats>& stats, double tickSeconds) {
    ConditionerLatency result;
    for (auto& [id, s] : stats) {
        const double perSecond = s.avgDelivered.mean() / tickSeconds;
        const int64_t inFlight = s.bytesInFlight();
        double latency = 0;
        // At 50,000 bytes per 0.5 s tick, the rate is 100,000 bytes per second, so 250,000 bytes
        // in flight is 2.5 seconds. Nothing in flight is 0.
        if (perSecond > 0) latency = double(inFlight) / perSecond;
        else if (inFlight > 0) latency = std::numeric_limits<double>::infinity();
        s.prevLatency = s.lastLatency;
        s.lastLatency = latency;
        // rising compares each connection with its own previous figure. value is the largest
        // latency, and 0 for an empty map.
        if (latency > s.prevLatency) result.rising = true;
        result.value = std::max(result.value, latency);
    }
    return result;
}
