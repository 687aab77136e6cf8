#pragma once
#include "main_screen/ScreenActivity.h"

#include <QImage>
#include <cstdint>
#include <optional>

class ScoreboardBase;

// What the remote's syncs and reports read from the camera screen. The
// camera screen answers through MainViewControllerReportSource; tests use a
// fake. GUI thread.
class RemoteReportSource {
public:
    virtual ~RemoteReportSource() = default;
    virtual bool liveStreamingIsActive() const = 0;
    virtual bool videoRecordingIsActive() const = 0;
    // Seconds recorded, pauses left out.
    virtual double movieWriterDuration() const = 0;
    // The live-settings bit set (LiveStreamStatusFlags).
    virtual uint64_t liveStreamStatusMask() const = 0;
    // The layout what runs started with; none while nothing runs (the settings' own then).
    virtual std::optional<LiveLayout> runningLiveLayout() const { return std::nullopt; }
    // The board on the picture; none before the capture made one.
    virtual ScoreboardBase* scoreboard() const = 0;
    // The camera's zoom factor last applied.
    virtual double currentScale() const = 0;
    // The picture with the board; null when no picture came.
    virtual QImage imageFromVideo() = 0;
};
