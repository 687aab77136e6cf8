#pragma once
#include "main_screen/RemoteReportSource.h"

class MainViewController;

// The camera screen as the remote's reports read it. GUI thread; the screen
// is not owned and outlives this.
class MainViewControllerReportSource final : public RemoteReportSource {
public:
    explicit MainViewControllerReportSource(MainViewController& screen) : m_screen(screen) {}

    bool liveStreamingIsActive() const override;
    bool videoRecordingIsActive() const override;
    double movieWriterDuration() const override;
    uint64_t liveStreamStatusMask() const override;
    std::optional<LiveLayout> runningLiveLayout() const override;
    ScoreboardBase* scoreboard() const override;
    double currentScale() const override;
    // The session's still; null before the session exists (no camera runs then).
    QImage imageFromVideo() override;

private:
    MainViewController& m_screen;
};
