/*
 * Opens plain TCP connections and moves bytes over them without blocking. connect() resolves the
 * host and tries each address with a non-blocking socket, waiting in waitFor() until the connect
 * completes, the deadline passes or the cancel descriptor turns readable. read() and write() turn
 * the socket's errno results into Transport::Io values and keep the error text in m_error. Every
 * deadline is a point on now()'s clock, not a duration.
 */
#include "platform/streaming/TcpTransport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The monotonic clock is used so that changes to the wall clock neither stretch nor cut a
// deadline.
double TcpTransport::now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

namespace {

// Waits for `events` on fd; 1 ready, 0 deadline passed, -1 cancelled or failed.
int waitFor(int fd, short events, double deadline, int cancelFd) {
    // The time left is worked out again on each pass, so a poll restarted after EINTR never waits
    // past the deadline.
    while (true) {
        const double left = deadline - TcpTransport::now();
        if (left <= 0) return 0;
        pollfd fds[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
        // Rounding up to whole milliseconds keeps a short remainder from spinning: 0.0004 s left
        // waits 1 ms, not 0. A cancelFd below 0 is left out of the poll.
        const int n = ::poll(fds, cancelFd >= 0 ? 2 : 1, int(std::ceil(left * 1000)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // Cancellation is checked before readiness, so it wins even when the socket became ready
        // in the same poll.
        if (cancelFd >= 0 && (fds[1].revents & POLLIN)) return -1;
        // Any revents counts, POLLERR and POLLHUP included; the caller reads SO_ERROR to tell
        // success from failure.
        if (fds[0].revents) return 1;
    }
}

}  // namespace

Result<std::unique_ptr<TcpTransport>> TcpTransport::connect(const QString& host, int port, double deadline,
                                                            int cancelFd, int sendBuffer) {
    using Connected = Result<std::unique_ptr<TcpTransport>>;
    // AF_UNSPEC asks for both IPv4 and IPv6 addresses, which are then tried in the order the
    // resolver gives.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    const int rc = ::getaddrinfo(name.constData(), service.constData(), &hints, &found);
    if (rc != 0 || !found) {
        return Connected::failure(QString("cannot resolve %1: %2").arg(host, QString::fromUtf8(gai_strerror(rc))));
    }
    // From here on the address list is freed on every return.
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> list(found, ::freeaddrinfo);
    QString error = QString("cannot connect to %1:%2").arg(host, QString::number(port));
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // Nagle's algorithm is turned off so that small writes go out at once instead of waiting
        // for acknowledgements.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A sendBuffer of 0 or less leaves the kernel's default size.
        if (sendBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        // A non-blocking connect normally reports EINPROGRESS; writability then marks the end of
        // the attempt.
        if (r < 0 && errno == EINPROGRESS) {
            const int w = waitFor(fd, POLLOUT, deadline, cancelFd);
            // A timeout or a cancellation ends the whole connect: the remaining addresses are not
            // tried.
            if (w <= 0) {
                ::close(fd);
                const QString portText = QString::number(port);
                return Connected::failure(w == 0 ? QString("timed out connecting to %1:%2").arg(host, portText)
                                                 : QString("connecting to %1:%2 was cancelled").arg(host, portText));
            }
            // Writability alone does not mean success; SO_ERROR holds the outcome and is copied
            // into errno so the message below names it.
            int soError = 0;
            socklen_t len = sizeof soError;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            r = soError == 0 ? 0 : -1;
            if (soError) errno = soError;
        }
        if (r == 0) return std::unique_ptr<TcpTransport>(new TcpTransport(fd));
        // Each failed address overwrites the text, so the returned failure describes the last
        // address tried.
        error = QString("cannot connect to %1:%2: %3")
                    .arg(host, QString::number(port), QString::fromUtf8(std::strerror(errno)));
        ::close(fd);
        // An attempt that failed after the deadline stops the loop before the next address.
        if (now() >= deadline) break;
    }
    return Connected::failure(error);
}

TcpTransport::~TcpTransport() {
    if (m_fd >= 0) ::close(m_fd);
}

// One recv per call: done is what arrived, possibly less than size. A return of 0 is the peer's
// orderly close.
Transport::Io TcpTransport::read(char* buffer, size_t size, size_t& done) {
    done = 0;
    while (true) {
        const ssize_t n = ::recv(m_fd, buffer, size, 0);
        if (n > 0) {
            done = size_t(n);
            return Io::Ok;
        }
        if (n == 0) return Io::Closed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Io::WouldBlock;
        m_error = QString::fromUtf8(std::strerror(errno));
        // A reset or broken pipe counts as the peer going away (Closed); other errors are Failed.
        return errno == ECONNRESET || errno == EPIPE ? Io::Closed : Io::Failed;
    }
}

Transport::Io TcpTransport::write(const char* data, size_t size, size_t& done) {
    done = 0;
    while (true) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
        const ssize_t n = ::send(m_fd, data, size, MSG_NOSIGNAL);
        if (n >= 0) {
            done = size_t(n);
            return Io::Ok;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Io::WouldBlock;
        m_error = QString::fromUtf8(std::strerror(errno));
        return errno == ECONNRESET || errno == EPIPE ? Io::Closed : Io::Failed;
    }
}

short TcpTransport::readEvents() const { return POLLIN; }
short TcpTransport::writeEvents() const { return POLLOUT; }

// Only the sending side is shut, so reads still work; the descriptor itself is closed by the
// destructor.
void TcpTransport::close() {
    if (m_fd >= 0) ::shutdown(m_fd, SHUT_WR);
}
