/*
 * Runs one background thread that accepts connections on a loopback port, opens a matching
 * connection to the server port for each, and copies bytes both ways over non-blocking sockets
 * with poll. Client-to-server bytes are read only while a token bucket holds at least one token,
 * and each read is capped by the tokens held, so the forwarded rate follows m_rate.
 * Server-to-client bytes pass unpaced. Each direction holds at most one read in flight: a side is
 * read again only after its Pending buffer has been fully written out.
 */
#include "support/ThrottlingProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kClientReceiveBuffer = 32 * 1024;
constexpr size_t kChunk = 16 * 1024;
// Example: at 1,000,000 bytes/s the bucket holds 20,000 bytes; at low rates kChunk sets the floor
// instead.
constexpr double kBurstSeconds = 0.02;  // the bucket holds this much of the rate
constexpr int kIdlePollMs = 100;

// Move-only owner of a descriptor. Move-assignment swaps, so the old descriptor is closed when the
// moved-from object is destroyed.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    Fd& operator=(Fd&& o) noexcept {
        std::swap(m_fd, o.m_fd);
        return *this;
    }
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Bytes read from one side and not yet written to the other.
struct Pending {
    std::vector<char> data;
    size_t offset = 0;
    size_t size() const { return data.size() - offset; }
};

struct Pair {
    Fd client;
    Fd server;
    Pending up;    // client to server, paced
    Pending down;  // server to client
    bool closed = false;
};

void nonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

Fd connectLoopback(int port) {
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    if (fd.get() < 0 || ::connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return Fd();
    const int one = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    nonBlocking(fd.get());
    return fd;
}

// Reads up to `limit` bytes into an empty `pending`; false on end or error.
bool readInto(int fd, Pending& pending, size_t limit) {
    // Returns true with empty data when nothing is ready (EAGAIN); a return of 0 means the peer
    // has finished, which reports false.
    pending.data.resize(limit);
    pending.offset = 0;
    const ssize_t n = ::recv(fd, pending.data.data(), limit, 0);
    if (n > 0) {
        pending.data.resize(size_t(n));
        return true;
    }
    pending.data.clear();
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
}

// Writes what it can; false on error.
bool writeFrom(int fd, Pending& pending) {
    while (pending.size() > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. A short write
        // keeps `offset`, so the next call resumes from there.
        const ssize_t n = ::send(fd, pending.data.data() + pending.offset, pending.size(), MSG_NOSIGNAL);
        if (n > 0) {
            pending.offset += size_t(n);
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    pending.data.clear();
    pending.offset = 0;
    return true;
}

}  // namespace

ThrottlingProxy::ThrottlingProxy(int serverPort, double bytesPerSecond)
    : m_serverPort(serverPort), m_rate(std::max(0.0, bytesPerSecond)) {
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Inherited by accepted sockets; set before listen() so the window is small from the start.
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_RCVBUF, &kClientReceiveBuffer, sizeof kClientReceiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(m_listenFd, 8) != 0 || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    // If this or any earlier step fails, no thread starts and m_port stays 0, so isListening()
    // reports false.
    m_stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (m_stopFd < 0) return;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { serve(); });
    pthread_setname_np(m_thread.native_handle(), "throttle-proxy");
}

ThrottlingProxy::~ThrottlingProxy() {
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        // Any write makes the eventfd readable, which wakes poll and makes serve() return.
        [[maybe_unused]] const ssize_t n = ::write(m_stopFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_listenFd >= 0) ::close(m_listenFd);
    if (m_stopFd >= 0) ::close(m_stopFd);
}

void ThrottlingProxy::serve() {
    using Clock = std::chrono::steady_clock;
    std::vector<std::unique_ptr<Pair>> pairs;
    double tokens = 0;
    Clock::time_point last = Clock::now();
    while (true) {
        const double rate = m_rate.load();
        const Clock::time_point now = Clock::now();
        // Example: at 100,000 bytes/s, rate * 0.02 is 2,000, so the capacity is 16,384.
        const double capacity = std::max(double(kChunk), rate * kBurstSeconds);
        tokens =
            rate > 0 ? std::min(capacity, tokens + rate * std::chrono::duration<double>(now - last).count()) : capacity;
        last = now;

        // Poll: listener, stop, then client and server of every pair.
        std::vector<pollfd> fds{{m_listenFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        const bool mayRead = tokens >= 1.0;
        for (const auto& p : pairs) {
            short client = 0, server = POLLIN;
            // The client is read only when its previous bytes have gone out and a token is
            // available; otherwise its data waits in its small receive buffer.
            if (p->up.size() == 0 && mayRead) client |= POLLIN;
            if (p->down.size() > 0) client |= POLLOUT;
            if (p->up.size() > 0) server |= POLLOUT;
            fds.push_back({p->client.get(), client, 0});
            fds.push_back({p->server.get(), server, 0});
        }
        // Without tokens, wake when about one chunk's worth has come in.
        int timeout = kIdlePollMs;
        if (!mayRead && rate > 0)
            timeout = std::clamp(int(1000.0 * std::min(capacity, double(kChunk)) / rate), 1, kIdlePollMs);
        if (::poll(fds.data(), nfds_t(fds.size()), timeout) < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) return;
        if (fds[0].revents & POLLIN) {
            // If the server cannot be reached, `client` goes out of scope and its socket is
            // closed.
            Fd client(::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC));
            if (client.get() >= 0) {
                Fd server = connectLoopback(m_serverPort);
                if (server.get() >= 0) {
                    nonBlocking(client.get());
                    auto p = std::make_unique<Pair>();
                    p->client = std::move(client);
                    p->server = std::move(server);
                    pairs.push_back(std::move(p));
                }
            }
        }
        // A pair accepted in this round has no poll entries yet; the size check skips it until the
        // next round. Entries 2i+2 and 2i+3 belong to pair i.
        for (size_t i = 0; i < pairs.size() && 2 + 2 * i + 1 < fds.size(); ++i) {
            Pair& p = *pairs[i];
            const short client = fds[2 + 2 * i].revents;
            const short server = fds[2 + 2 * i + 1].revents;
            if ((client | server) & (POLLERR | POLLNVAL)) {
                p.closed = true;
                continue;
            }
            if ((client & (POLLIN | POLLHUP)) && p.up.size() == 0 && tokens >= 1.0) {
                // Example: with 5,000.7 tokens, at most 5,000 bytes are read.
                const size_t limit = std::min(kChunk, size_t(tokens));
                // A hang-up that yields no bytes means the client has closed its side.
                if (!readInto(p.client.get(), p.up, limit) || ((client & POLLHUP) && p.up.size() == 0)) {
                    p.closed = true;
                    continue;
                }
                // Bytes are charged and counted as soon as they are read, even if they have not
                // yet been written to the server.
                tokens -= double(p.up.size());
                m_forwarded += p.up.size();
            }
            if (p.up.size() > 0 && !writeFrom(p.server.get(), p.up)) p.closed = true;
            if ((server & (POLLIN | POLLHUP)) && p.down.size() == 0) {
                if (!readInto(p.server.get(), p.down, kChunk) || ((server & POLLHUP) && p.down.size() == 0))
                    p.closed = true;
            }
            if (p.down.size() > 0 && !writeFrom(p.client.get(), p.down)) p.closed = true;
        }
        // Destroying a pair closes both of its sockets.
        std::erase_if(pairs, [](const std::unique_ptr<Pair>& p) { return p->closed; });
    }
}
