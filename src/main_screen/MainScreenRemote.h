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

    // The syncs and reports the screen asks for: the remote's "2:0" and
    // "2:1" answers (the full one also after the board editor's Done), the
    // recorded seconds at a recording's pause (which also re-aligns the
    // on-screen recording time every 45 s from then on), and a camera view of
    // size code 0 (400 pixels), 1 (700) or 2 (1000).
    virtual void initialSyncOfDataToRemote() {}
    virtual void syncDataToRemoteScoreboard() {}
    virtual void syncRemoteRecordingLabel() {}
    virtual void sendCameraViewToRemote(int64_t sizeCode) { (void)sizeCode; }
};
