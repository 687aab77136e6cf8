#pragma once
#include <QString>
#include <cstdint>

// The camera screen's side of the remote link: status codes and answers it
// sends, and the link's state it reads. Nothing is linked by default.
class MainScreenRemote {
public:
    virtual ~MainScreenRemote() = default;
    virtual bool isConnectedToRemote() const { return false; }
    // After the remote's first sync.
    virtual bool remoteConnectionComplete() const { return false; }
    // A remote request waits for its answer; sending a response clears it.
    virtual bool remoteResponseExpected() const { return false; }
    virtual void setRemoteResponseExpected(bool expected) { (void)expected; }
    // "code:value" status messages and responses.
    virtual void sendStatus(int64_t code, int64_t value) {
        (void)code;
        (void)value;
    }
    // A status whose value is not a whole number ("37:2.5").
    virtual void sendStatusText(int64_t code, const QString& value) {
        (void)code;
        (void)value;
    }
    virtual void sendResponse(int64_t code, int64_t value) {
        (void)code;
        (void)value;
    }
    virtual void turnQuovantRemoteOn(bool on) { (void)on; }
};
