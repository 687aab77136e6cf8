#include "live/ConnectionStatistics.h"

void ConnectionStatistics::resetBase(double now, uint64_t bytesSent, uint64_t bytesDelivered) {
    prevTime = now;
    startTime = now;
    prevBytesDelivered = bytesDelivered;
    prevBytesSent = bytesSent;
}

void ConnectionStatistics::sample(double now, uint64_t sent, uint64_t delivered) {
    const double elapsed = now - prevTime;
    duration = elapsed;
    const uint64_t deliveredBits = delivered > prevBytesDelivered ? (delivered - prevBytesDelivered) * 8 : 0;
    const uint64_t sentDelta = sent > prevBytesSent ? sent - prevBytesSent : 0;
    // With nothing sent in the interval the backlog cannot be measured; the last figure stays.
    if (sentDelta != 0) latency = delivered < sent ? double(sent - delivered) / double(sentDelta) : 0.0;
    bps = elapsed > 0 ? double(deliveredBits) / elapsed : 0.0;
    prevTime = now;
    prevBytesDelivered = delivered;
    prevBytesSent = sent;
}
