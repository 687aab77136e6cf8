/*
 * Wraps a connected transport in an OpenSSL client session. handshake() builds the context and
 * session and sets the expected peer name. It then drives SSL_connect in a poll loop with the same
 * deadline and cancel descriptor as TcpTransport::connect, and tags certificate refusals with
 * Failure::Certificate so callers can tell them from other failures. Afterwards read() and write()
 * call SSL_read_ex and SSL_write_ex, and result() maps OpenSSL's error codes to Io values while
 * storing in m_readWants or m_writeWants the poll event that the stalled call needs.
 */
#include "platform/streaming/TlsTransport.h"

#include "platform/streaming/TcpTransport.h"

#include <QStringList>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <poll.h>

namespace {

// Drains OpenSSL's per-thread error queue, so each message covers only the errors since the last
// ERR_clear_error(); empty when none were queued.
QString sslErrors() {
    QStringList parts;
    unsigned long code;
    while ((code = ERR_get_error()) != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        parts << QString::fromUtf8(text);
    }
    return parts.join("; ");
}

// Addresses are matched against the certificate's IP entries rather than DNS names, so literals
// take a separate path.
bool isIpLiteral(const QByteArray& host) {
    in6_addr a6{};
    in_addr a4{};
    return inet_pton(AF_INET, host.constData(), &a4) == 1 || inet_pton(AF_INET6, host.constData(), &a6) == 1;
}

// Makes the handshake check that the certificate names `host`. False when
// the check cannot be set up; going on then would check the chain alone.
bool expectPeerName(SSL* ssl, const QByteArray& host) {
    if (host.isEmpty() || host.contains('\0')) return false;  // OpenSSL reads it as a C string
    // An IP literal gets only the address check; no SNI name is set for it.
    if (isIpLiteral(host)) return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.constData()) == 1;
    // A name needs both steps: SNI so the server picks the certificate, and the host check so the
    // handshake rejects a certificate for another name.
    return SSL_set_tlsext_host_name(ssl, host.constData()) == 1 && SSL_set1_host(ssl, host.constData()) == 1;
}

}  // namespace

void SslFree::operator()(ssl_ctx_st* p) const { SSL_CTX_free(p); }
void SslFree::operator()(ssl_st* p) const { SSL_free(p); }

Result<std::unique_ptr<TlsTransport>> TlsTransport::handshake(std::unique_ptr<Transport> tcp, const QString& host,
                                                              const QString& caFile, double deadline, int cancelFd) {
    using Handshaken = Result<std::unique_ptr<TlsTransport>>;
    const auto refused = [](QString text) {
        return Handshaken::failure(std::move(text), static_cast<int>(Failure::Certificate));
    };
    // Clearing first keeps errors left by earlier calls on this thread out of the messages below.
    ERR_clear_error();
    std::unique_ptr<TlsTransport> tls(new TlsTransport());
    tls->m_tcp = std::move(tcp);
    tls->m_readWants = POLLIN;
    tls->m_writeWants = POLLOUT;
    tls->m_ctx.reset(SSL_CTX_new(TLS_client_method()));
    if (!tls->m_ctx) {
        return Handshaken::failure("TLS setup failed: " + sslErrors());
    }
    SSL_CTX* ctx = tls->m_ctx.get();
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // Partial writes let SSL_write_ex report fewer bytes than asked, as a TCP send does; a moving
    // buffer lets a write retried after WouldBlock pass the same pending bytes from a new address.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // An empty caFile falls back to the system's default trust paths.
    const bool trustLoaded = caFile.isEmpty()
                                 ? SSL_CTX_set_default_verify_paths(ctx) == 1
                                 : SSL_CTX_load_verify_locations(ctx, caFile.toLocal8Bit().constData(), nullptr) == 1;
    if (!trustLoaded) {
        return Handshaken::failure("cannot load the trusted certificates: " + sslErrors());
    }
    tls->m_ssl.reset(SSL_new(ctx));
    SSL* ssl = tls->m_ssl.get();
    // OpenSSL reads and writes the socket descriptor directly, bypassing m_tcp's read and write;
    // m_tcp is kept for fd() and close().
    if (!ssl || SSL_set_fd(ssl, tls->m_tcp->fd()) != 1) {
        return Handshaken::failure("TLS setup failed: " + sslErrors());
    }
    if (!expectPeerName(ssl, host.toUtf8())) {
        ERR_clear_error();
        return refused(QString("the server's certificate cannot be checked against the host name \"%1\"").arg(host));
    }

    while (true) {
        ERR_clear_error();
        const int rc = SSL_connect(ssl);
        if (rc == 1) break;
        const int reason = SSL_get_error(ssl, rc);
        short events = 0;
        if (reason == SSL_ERROR_WANT_READ) events = POLLIN;
        else if (reason == SSL_ERROR_WANT_WRITE) events = POLLOUT;
        // Without a want this is a hard failure; the verification result is checked first so that
        // an untrusted chain or a wrong name is reported as a certificate refusal.
        if (!events) {
            const long verify = SSL_get_verify_result(ssl);
            if (verify != X509_V_OK)
                return refused(QString("the server's certificate is not trusted: %1")
                                   .arg(QString::fromUtf8(X509_verify_cert_error_string(verify))));
            return Handshaken::failure("TLS handshake failed: " + sslErrors());
        }
        const double left = deadline - TcpTransport::now();
        if (left <= 0) {
            return Handshaken::failure("timed out in the TLS handshake");
        }
        pollfd fds[2] = {{tls->m_tcp->fd(), events, 0}, {cancelFd, POLLIN, 0}};
        const int n = ::poll(fds, cancelFd >= 0 ? 2 : 1, int(std::ceil(left * 1000)));
        // EINTR falls through, and SSL_connect is simply tried again.
        if (n < 0 && errno != EINTR) {
            return Handshaken::failure("TLS handshake failed");
        }
        if (cancelFd >= 0 && (fds[1].revents & POLLIN)) {
            return Handshaken::failure("the TLS handshake was cancelled");
        }
    }
    return tls;
}

TlsTransport::~TlsTransport() = default;

// A read may need writability and a write may need readability; the event is stored in the wants
// of the direction that stalled. ZERO_RETURN is the peer's close_notify.
Transport::Io TlsTransport::result(int rc, short& wants) {
    const int reason = SSL_get_error(m_ssl.get(), rc);
    switch (reason) {
    case SSL_ERROR_WANT_READ: wants = POLLIN; return Io::WouldBlock;
    case SSL_ERROR_WANT_WRITE: wants = POLLOUT; return Io::WouldBlock;
    case SSL_ERROR_ZERO_RETURN: return Io::Closed;
    case SSL_ERROR_SYSCALL:
        // With errno still 0, SSL_ERROR_SYSCALL means end of stream without close_notify.
        m_error = errno ? QString::fromUtf8(strerror(errno)) : QString("connection closed");
        return Io::Closed;
    default: m_error = "TLS error: " + sslErrors(); return Io::Failed;
    }
}

Transport::Io TlsTransport::read(char* buffer, size_t size, size_t& done) {
    done = 0;
    ERR_clear_error();
    // errno is reset so result() can tell an I/O error from a bare end of stream.
    errno = 0;
    const int rc = SSL_read_ex(m_ssl.get(), buffer, size, &done);
    if (rc == 1) {
        // After a success the direction goes back to waiting for its own event.
        m_readWants = POLLIN;
        return Io::Ok;
    }
    return result(rc, m_readWants);
}

Transport::Io TlsTransport::write(const char* data, size_t size, size_t& done) {
    done = 0;
    ERR_clear_error();
    errno = 0;
    const int rc = SSL_write_ex(m_ssl.get(), data, size, &done);
    if (rc == 1) {
        m_writeWants = POLLOUT;
        return Io::Ok;
    }
    return result(rc, m_writeWants);
}

// Decrypted bytes already inside OpenSSL do not make the socket readable, so a poll alone would
// not report them.
bool TlsTransport::hasBufferedInput() const { return SSL_pending(m_ssl.get()) > 0; }

void TlsTransport::close() {
    ERR_clear_error();
    // After close_notify the TCP side's sending half is shut too.
    SSL_shutdown(m_ssl.get());  // sends close_notify; the answer is not awaited
    m_tcp->close();
}
