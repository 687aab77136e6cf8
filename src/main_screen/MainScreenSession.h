#pragma once
#include "capture/SaveUtils.h"
#include "capture/TQMovieWriterStatus.h"
#include "live/TQLiveStreamInfo.h"
#include "live/TQLiveStreamState.h"
#include "scoreboard/BrandingWhile.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <optional>

class QWidget;
class ScoreboardBase;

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
    // From a recording's stop until its movie is merged and in the album.
    virtual bool isSaving() const { return false; }
    // Each resume starts a new clip file; highlights still count in recorded
    // seconds across the whole recording.
    virtual bool captureAndSaveUsingVideoClips() const { return false; }
    // Cuts a highlight of the recording in progress at once (seconds of movieDuration).
    virtual void saveHighlight(double start, double duration) {
        SaveUtils::getInstance().saveHighlight(start, duration);
    }
};

// What the camera screen asks of the stream.
class MainScreenLiveSide {
public:
    virtual ~MainScreenLiveSide() = default;
    virtual TQLiveStreamState liveState() const = 0;
    virtual void startLive(const TQLiveStreamInfo& info) = 0;
    virtual void stopLive() = 0;
    // The last failure was already explained to the user by the session
    // itself; the screen then adds no toast of its own.
    virtual bool liveFailureExplained() const = 0;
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
    // A camera at the other position (front and back) to switch to.
    virtual bool hasOtherCamera() const = 0;
    virtual void toggleCamera() = 0;
    virtual void setBrandingOneHidden(bool hidden) = 0;
    virtual void setBrandingTwoHidden(bool hidden) = 0;
    // Shown (true) or hidden (false) for a while by a cause (a stream, a pause), or what
    // the cause showed or hid ended (nullopt): what is stored stays.
    virtual void setBrandingShownForAWhile(int slot, BrandingWhile cause, std::optional<bool> shown) = 0;
    // The test pattern in place of the camera that failed.
    virtual void useTestPattern() = 0;
    // The board of the stored style; none before the capture made one.
    virtual ScoreboardBase* scoreboard() const { return nullptr; }
    // Rebuilds the board for the stored style and announces it.
    virtual void scoreboardStyleChanged() {}
    // A still of the picture with the board at the recording size; null when
    // no picture came (waits at most a second).
    virtual QImage currentImage() { return {}; }
    // A still of the camera's own picture, without the board; null when no picture
    // came (waits at most a second).
    virtual QImage cameraImage() { return {}; }

    // Zoom of the camera in use (1 is unzoomed) and its focus lock.
    virtual bool zoomIsEnabledOnDevice() const { return false; }
    virtual double zoomScale() const { return 1.0; }
    virtual void setZoomScale(double scale) { (void)scale; }
    virtual void rampToVideoZoomFactor(double factor) { (void)factor; }
    // Locks focus and exposure at a point of the screen, or unlocks them.
    virtual void toggleFocusLockAtPoint(QPointF point) { (void)point; }

    // What closing the settings hands on while nothing records or streams:
    // the stream's bit-rate adaptation, the camera's stabilisation from the
    // settings, and the selected account's video and audio presets.
    virtual void setAdaptiveBitrateMode(int64_t mode) { (void)mode; }
    virtual void setVideoCameraStablization() {}
    virtual void setVideoQuality(int64_t quality) { (void)quality; }
    virtual void setAudioQuality(int64_t quality) { (void)quality; }
};
