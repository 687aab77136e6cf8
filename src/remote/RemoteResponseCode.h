#pragma once
#include <cstdint>

// The answer to a request the remote made ("code:value", value 0 unless
// said). The numbers are the protocol's: never renumber.
enum class RemoteResponseCode : int64_t {
    LiveStarted = 0,  // value 1: the start failed
    LiveStoppedAsRequested = 1,
    LiveReconnecting = 2,
    EventScreenOpened = 3,
    EventScreenClosed = 4,
    LiveIsOn = 5,
    LiveStoppedWithoutRequest = 6,
    RecordingIsOn = 7,
    LiveAndRecordingAreOn = 8,
    DimmingScheduled = 9,
    BrandingState = 10,  // value 0 hidden, 1 shown
};
