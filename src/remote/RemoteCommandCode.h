#pragma once
#include <cstdint>

// What a command from the remote asks for: the number before the first ":"
// of a RemoteCommandMessage. The numbers are the protocol's: never renumber.
enum class RemoteCommandCode : int64_t {
    VersionCheck = 0,     // the remote's version, dotted text; answered with status 14
    ImageChunkSize = 1,   // bytes per camera-view chunk; the link consumes it
    SyncRequest = 2,      // true: full sync, false: initial sync
    DimScreen = 3,
    RemoteLinkOff = 4,
    Recording = 5,        // value: RemoteRecordingAction
    HomeName = 6,
    AwayName = 7,
    Period = 8,           // text; the board stores its integer value
    Description = 9,
    TeamColors = 10,      // home, away: SBColor numbers or packed 0xRRGGBB
    Scores = 11,          // home, away
    HomeSetScore = 12,
    AwaySetScore = 13,
    HomeMatchScore = 14,
    AwayMatchScore = 15,
    OtherValue = 16,      // the board's otherValue1
    ClockTimes = 17,      // game clock, shot clock, seconds
    NineBallRack = 18,    // one bit for each of the balls 1 to 9
    HomePossession = 19,
    PenaltyClocks = 20,   // away 1, away 2, home 1, home 2, seconds
    AudioMuted = 21,
    Zoom = 22,            // the shown zoom value: 1.0 normal lens, 0.5 ultra-wide
    BoardVisible = 23,
    TakePhoto = 24,
    SwapTeams = 25,
    CameraView = 26,      // value: RemoteCameraViewSize
    GoLiveEvent = 27,
    Highlight = 28,       // seconds of the clip ending now
    BatchMarker = 29,     // "29=>" starts a batch; a plain 29 message does nothing
};

// The value of a Recording command.
enum class RemoteRecordingAction : int64_t {
    StartOrResume = 0,
    Stop = 1,
    Pause = 2,
};

// The value of a CameraView command; any other number asks for a small view.
enum class RemoteCameraViewSize : int64_t {
    Small = 0,       // fits 400 points
    Large = 1,       // fits 700 points
    ExtraLarge = 2,  // fits 1000 points
};
