/*
 * Turns cumulative sent and acknowledged byte counters into a bit rate and a backlog figure at
 * each sample. Bytes within one acknowledgement window of the acknowledged count are counted as
 * delivered.
 */
#include "live/ConnectionStatistics.h"

#include <algorithm>
#include <limits>

uint64_t ConnectionStatistics::delivered(uint64_t bytesSent, uint64_t bytesAcknowledged) const {
    // The window is clamped so that adding it to the acknowledged count cannot overflow. With
    // window 2500, sent 10000 and acknowledged 6000, the result is min(10000, 8500) = 8500; with
    // window 0, it is the smaller count.
    const uint64_t unacknowledged =
        std::min(acknowledgementWindow, std::numeric_limits<uint64_t>::max() - bytesAcknowledged);
    return std::min(bytesSent, bytesAcknowledged + unacknowledged);
}

void ConnectionStatistics::resetBase(double now, uint64_t bytesSent, uint64_t bytesAcknowledged) {
    prevTime = now;
    startTime = now;
    prevBytesDelivered = delivered(bytesSent, bytesAcknowledged);
    prevBytesSent = bytesSent;
}

void ConnectionStatistics::sample(double now, uint64_t sent, uint64_t acknowledged) {
    const uint64_t received = delivered(sent, acknowledged);
    const double elapsed = now - prevTime;
    duration = elapsed;
    // Counters that did not rise give 0 instead of a wrapped unsigned difference.
    const uint64_t deliveredBits = received > prevBytesDelivered ? (received - prevBytesDelivered) * 8 : 0;
    const uint64_t sentDelta = sent > prevBytesSent ? sent - prevBytesSent : 0;
    // With nothing sent in the interval the backlog cannot be measured; the last figure stays.
    if (sentDelta != 0) latency = received < sent ? double(sent - received) / double(sentDelta) : 0.0;
    // Two samples at the same time give 0 bits per second.
    bps = elapsed > 0 ? double(deliveredBits) / elapsed : 0.0;
    prevTime = now;
    prevBytesDelivered = received;
    prevBytesSent = sent;
}
