#pragma once
#include "platform/Result.h"
#include "platform/streaming/Transport.h"

#include <memory>

// Plain TCP. connect() resolves the host and tries each address in turn until
// one answers, the deadline passes or `cancelFd` becomes readable. A
// `sendBuffer` above 0 sets the socket's send buffer size.
class TcpTransport final : public Transport {
public:
    static Result<std::unique_ptr<TcpTransport>> connect(const QString& host, int port, double deadline,
                                                         int cancelFd, int sendBuffer = 0);
    ~TcpTransport() override;

    int fd() const override { return m_fd; }
    Io read(char* buffer, size_t size, size_t& done) override;
    Io write(const char* data, size_t size, size_t& done) override;
    short readEvents() const override;
    short writeEvents() const override;
    void close() override;

    // Seconds on the monotonic clock, the time base of every deadline here.
    static double now();

private:
    explicit TcpTransport(int fd) : m_fd(fd) {}
    int m_fd = -1;
};
