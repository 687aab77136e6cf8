#pragma once
#include "capture/TQMovieWriterStatus.h"

#include <QString>
#include <cstdint>

class QWidget;

// What the camera screen asks of the recording: the capture's movie writer.
class MainScreenRecordingSide {
public:
    virtual ~MainScreenRecordingSide() = default;
    virtual TQMovieWriterStatus movieWriterStatus() const = 0;
    // Setting Stopped finishes the movie and saves it.
    virtual void setMovieWriterStatus(TQMovieWriterStatus status) = 0;
    virtual bool readyToResumeRecording() const = 0;
    // Seconds recorded, pauses left out.
    virtual double movieDuration() const = 0;
    // Gigabytes a recording of this many minutes needs.
    virtual double spaceNeededForRecording(uint64_t minutes) const = 0;
    virtual bool movieWriterIsSet() const = 0;
    virtual void resetMovieWriter() = 0;
};

// Where and how a stream is published. The URL carries no user name or
// password: those travel apart, for the server's own authentication.
struct LiveStartInfo {
    QString url;
    QString username;
    QString password;
    int32_t authMode = 0;  // LiveStreamAuthType
};

// Live-stream states as the session reports them.
enum class LiveState : int {
    Ready = 0,
    Pending = 1,  // connecting
    Start = 2,    // streaming
    Stop = 3,
    Error = 4,
    Refresh = 5,  // reconnecting
    Failed = 6,
    AuthError = 7,
};

// One statistics report of a running stream.
struct LiveStatistics {
    double bps = 0;                 // bits per second sent
    uint64_t prevBytesDelivered = 0;  // bytes delivered so far
    double latency = 0;             // seconds
};

// What the camera screen asks of the stream.
class MainScreenLiveSide {
public:
    virtual ~MainScreenLiveSide() = default;
    virtual int liveState() const = 0;  // LiveState
    virtual void startLive(const LiveStartInfo& info) = 0;
    virtual void stopLive() = 0;
};

// The live session as the camera screen uses it: its captures, its board,
// its recording and its stream. The real one sits over TQLiveSession; tests
// use fakes. Reports come back through the screen's own operations.
class MainScreenSession : public MainScreenRecordingSide, public MainScreenLiveSide {
public:
    virtual void setVideoRunning(bool running) = 0;
    virtual void setAudioRunning(bool running) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual void setScoreboardHidden(bool hidden) = 0;
    virtual void setBrandingOneHidden(bool hidden) = 0;
    virtual void setBrandingTwoHidden(bool hidden) = 0;
};
