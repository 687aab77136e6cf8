/*
 * Answers the remote's report queries by forwarding each one to the camera screen it was given,
 * reading that screen's activity, zoom controls and live session.
 */
#include "main_screen/MainViewControllerReportSource.h"

#include "main_screen/MainViewController.h"

bool MainViewControllerReportSource::liveStreamingIsActive() const { return m_screen.liveStreamingIsActive(); }

bool MainViewControllerReportSource::videoRecordingIsActive() const { return m_screen.videoRecordingIsActive(); }

double MainViewControllerReportSource::movieWriterDuration() const { return m_screen.movieWriterDuration(); }

uint64_t MainViewControllerReportSource::liveStreamStatusMask() const { return m_screen.liveStreamStatusMask(); }

std::optional<LiveLayout> MainViewControllerReportSource::runningLiveLayout() const {
    // A layout is reported only while the activity holds it; otherwise there is no running layout
    // to report.
    if (!m_screen.activity().layoutIsHeld()) return std::nullopt;
    return m_screen.activity().layout();
}
ScoreboardBase* MainViewControllerReportSource::scoreboard() const { return m_screen.scoreboard(); }

double MainViewControllerReportSource::currentScale() const { return m_screen.zoomControls().currentScale(); }

QImage MainViewControllerReportSource::imageFromVideo() {
    return m_screen.hasLiveSession() ? m_screen.liveSession().currentImage() : QImage();
}
