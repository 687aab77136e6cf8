#pragma once
#include "platform/Result.h"
#include "platform/streaming/Transport.h"

#include <memory>

struct ssl_ctx_st;
struct ssl_st;

struct SslFree {
    void operator()(ssl_ctx_st* p) const;
    void operator()(ssl_st* p) const;
};

// TLS 1.2 or later over a connected TCP transport, through OpenSSL. The
// server's chain is checked against `caFile` when one is given (tests, private
// servers), otherwise against the system's trust store, and its certificate
// must name `host`; a host whose check cannot be set up is refused rather
// than left to the chain check alone. SNI carries the host name.
class TlsTransport final : public Transport {
public:
    // Why a handshake failed, the error code of its Result: the server's
    // certificate was refused (a retry cannot help), or anything else.
    enum class Failure { Other, Certificate };

    static Result<std::unique_ptr<TlsTransport>> handshake(std::unique_ptr<Transport> tcp, const QString& host,
                                                           const QString& caFile, double deadline, int cancelFd);
    ~TlsTransport() override;

    int fd() const override { return m_tcp->fd(); }
    Io read(char* buffer, size_t size, size_t& done) override;
    Io write(const char* data, size_t size, size_t& done) override;
    short readEvents() const override { return m_readWants; }
    short writeEvents() const override { return m_writeWants; }
    bool hasBufferedInput() const override;
    void close() override;

private:
    TlsTransport() = default;
    Io result(int rc, short& wants);

    std::unique_ptr<Transport> m_tcp;
    std::unique_ptr<ssl_ctx_st, SslFree> m_ctx;
    std::unique_ptr<ssl_st, SslFree> m_ssl;  // declared after the context: freed before it
    short m_readWants = 0;
    short m_writeWants = 0;
};
