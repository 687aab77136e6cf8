#pragma once
#include <cstdint>

// What one connection's link has carried, for judging its backlog. `sent` is
// every byte of the stream given to the connection, whether still queued here
// or written to the socket; `delivered` is, of those, what the server's TCP
// has acknowledged. The difference is the backlog wherever it waits: in our
// queues or in the kernel's send buffer. RTMP acknowledgements play no part:
// they come a whole window at a time.
struct LinkTraffic {
    uint64_t sent = 0;
    uint64_t delivered = 0;

    uint64_t backlog() const { return sent > delivered ? sent - delivered : 0; }
};
