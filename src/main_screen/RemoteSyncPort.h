#pragma once
#include <cstdint>

// What the remote's status and sync writer does for the remote's commands
// and link events: the sync answers, the camera view, the recorded time and
// the periodic reports. Nothing is sent by default. Used on the GUI thread.
class RemoteSyncPort {
public:
    virtual ~RemoteSyncPort() = default;
    // Command 2 with a true value: every value of the board and the camera.
    virtual void syncDataToRemoteScoreboard() {}
    // Command 2 with a false value: the short sync a new link asks for.
    virtual void initialSyncOfDataToRemote() {}
    // Command 26: a JPEG of the camera picture, `size` a RemoteCameraViewSize number.
    virtual void sendCameraViewToRemote(int64_t size) { (void)size; }
    // Status 5 with the recorded seconds; restarts the 45 s report.
    virtual void syncRemoteRecordingLabel() {}
    // The 90 s battery report runs while the link is up.
    virtual void startBatteryTimer() {}
    virtual void stopBatteryTimer() {}
    virtual void stopRemoteSyncRecordTimer() {}
    virtual void setRemoteConnectionComplete(bool complete) { (void)complete; }
};
