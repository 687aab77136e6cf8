#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

// A slow link for streaming tests: a TCP proxy on 127.0.0.1 that passes what
// the client sends on to a server port on 127.0.0.1 at most `bytesPerSecond`
// (a token bucket; 0: no limit), and the server's answers back at once. The
// rate may change while connections run. The client side's receive buffer is
// kept small, so a backlog builds up in the client rather than in the proxy.
// One thread serves every connection; the destructor ends it within one poll.
class ThrottlingProxy {
public:
    ThrottlingProxy(int serverPort, double bytesPerSecond);
    ~ThrottlingProxy();
    ThrottlingProxy(const ThrottlingProxy&) = delete;
    ThrottlingProxy& operator=(const ThrottlingProxy&) = delete;

    bool isListening() const { return m_port > 0; }
    int port() const { return m_port; }
    void setBytesPerSecond(double bytesPerSecond) { m_rate = bytesPerSecond < 0 ? 0 : bytesPerSecond; }
    double bytesPerSecond() const { return m_rate.load(); }
    // Client bytes passed on to the server so far.
    uint64_t bytesForwarded() const { return m_forwarded.load(); }

private:
    void serve();

    int m_serverPort;
    int m_listenFd = -1;
    int m_stopFd = -1;
    int m_port = 0;
    std::atomic<double> m_rate;
    std::atomic<uint64_t> m_forwarded{0};
    std::thread m_thread;
};
