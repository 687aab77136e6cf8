#pragma once

// What the camera screen does for the remote's commands and link events
// that belong to its remote button, its dimming and the video platform's
// event screen. Nothing by default. Used on the GUI thread.
class RemoteScreenPort {
public:
    virtual ~RemoteScreenPort() = default;
    // Dims the window 3 s later, unless a dimming is already pending or on.
    virtual void scheduleScreenDimming() {}
    virtual void setBluetoothButtonSelected(bool selected) { (void)selected; }
    // The link went down: the link object is dropped (after its callback returned).
    virtual void dropCentral() {}
    // Command 27: the event screen of the video platform goes live.
    virtual void receivedGoLiveCommandFromRemote() {}
};
