#pragma once
#include <cstdint>

// The codes of the status messages the camera writes to the companion remote
// ("code:value" text, alone or in a sync batch). The numbers are the
// protocol's: never renumber. 12, 27 and 28 are not used.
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
    LiveStatusFlags = 15,   // value: LiveStreamStatusFlags
    StreamHealth = 16,      // value: LiveStreamHealthStatus
    LiveState = 17,         // value: RemoteLiveState
    HomeColor = 18,
    AwayColor = 19,
    BatteryState = 20,      // value: RemoteBatteryState
    RecordingError = 21,
    ApplicationState = 22,  // 0 went to the background, 1 back in the foreground
    SavingProgress = 23,    // 0 to 100 percent, 101 finished, -1 still working
    BoardVisible = 24,
    HomeSetScore = 25,
    AwaySetScore = 26,
    BoardStyle = 29,        // SBStyle, 0 to 14
    ClockMode = 30,         // value: RemoteClockMode, then 1 when the shot clock shows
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
    EventCreationFailed = 1,  // from the video platform's event screen
    ConnectionFailed = 2,     // from the video platform's event screen
    Failed = 3,               // the start failed, or going live from the event screen did
    StreamingStartedOnCamera = 6,
};

// The value of a StreamHealth status.
enum class LiveStreamHealthStatus : int64_t {
    Bad = 1,
    Ok = 2,
    Good = 3,
};

// The value of a BatteryState status.
enum class RemoteBatteryState : int64_t {
    Undetermined = 0,
    Unplugged = 1,
    Charging = 2,
    Full = 3,
};

// The first number of a ClockMode status.
enum class RemoteClockMode : int64_t {
    NoGameClock = 0,
    CountsDown = 1,
    CountsUp = 2,
};
