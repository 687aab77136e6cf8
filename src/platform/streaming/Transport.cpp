/*
 * Socket helpers every transport shares, acting on fd() directly so that TCP and TLS behave the
 * same.
 */
#include "platform/streaming/Transport.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

void Transport::shutdownSocket() {
    const int s = fd();
    if (s >= 0) ::shutdown(s, SHUT_RDWR);
}

uint64_t Transport::unacknowledgedBytes() const {
    const int s = fd();
    int bytes = 0;
    // No socket, a failed query and an empty queue all give 0.
    if (s < 0 || ::ioctl(s, SIOCOUTQ, &bytes) != 0 || bytes < 0) return 0;
    return uint64_t(bytes);
}
