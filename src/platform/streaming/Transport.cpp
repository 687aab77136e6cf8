#include "platform/streaming/Transport.h"

#include <sys/socket.h>

void Transport::shutdownSocket() {
    const int s = fd();
    if (s >= 0) ::shutdown(s, SHUT_RDWR);
}
