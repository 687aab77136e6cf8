#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>

// A non-blocking byte stream (TCP, or TLS over TCP) driven by poll(). Only
// the connection's own thread reads and writes; shutdownSocket() may be
// called from any thread to wake it.
class Transport {
public:
    enum class Io { Ok, WouldBlock, Closed, Failed };
    virtual ~Transport() = default;

    virtual int fd() const = 0;
    virtual Io read(char* buffer, size_t size, size_t& done) = 0;
    virtual Io write(const char* data, size_t size, size_t& done) = 0;
    // The poll events the last read or write is waiting for (TLS may need to
    // write in order to read, and the other way round).
    virtual short readEvents() const = 0;
    virtual short writeEvents() const = 0;
    // Bytes the transport already holds for reading (decrypted TLS records).
    virtual bool hasBufferedInput() const { return false; }
    // Says goodbye politely where the protocol has a way (TLS close_notify).
    virtual void close() = 0;
    void shutdownSocket();
    // Bytes written to the socket that the peer's TCP has not acknowledged yet
    // (sent or not; for TLS the records, overhead included). Any thread.
    uint64_t unacknowledgedBytes() const;

    const QString& errorText() const { return m_error; }

protected:
    QString m_error;
};
