#pragma once
#include <cstdint>

// The codes of the messages the camera screen writes to the companion remote
// ("code:value" text). The numbers are the protocol's: never renumber.

// A status message: an event or a value the remote shows.
enum class RemoteStatusCode : int64_t {
    HomeScore = 0,
    AwayScore = 1,
    HomeName = 2,
    AwayName = 3,
    Period = 4,
    RecordedSeconds = 5,
    BatteryLevel = 6,
    RecordingStarted = 7,
    RecordingStopped = 8,
    RecordingPaused = 9,
    RecordingSaved = 10,
    RecordingNotSaved = 11,
    HighlightMade = 13,
    ProtocolVersion = 14,
    LiveStatusFlags = 15,
    StreamHealth = 16,
    LiveState = 17,  // value: RemoteLiveState
    HomeColor = 18,
    AwayColor = 19,
    BatteryState = 20,
    RecordingError = 21,
    ApplicationState = 22,  // 0 went to the background, 1 back in the foreground
    SavingProgress = 23,    // 0 to 100 percent, 101 finished, -1 still working
    BoardVisible = 24,
    HomeSetScore = 25,
    AwaySetScore = 26,
    BoardStyle = 29,
    ClockMode = 30,
    ClockValues = 31,
    Description = 32,
    NineBallRack = 33,
    HomePossession = 34,
    UltraWideAvailable = 35,
    AudioMuted = 36,
    Zoom = 37,
    SyncFinished = 38,
};

// The value of a LiveState status.
enum class RemoteLiveState : int64_t {
    StreamingStartedByRemote = 0,
    Failed = 3,
    StreamingStartedOnCamera = 6,
};

// The answer to a request the remote made.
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
    BrandingState = 10,
};
