#include "capture/ImageMovieTimeline.h"

void ImageMovieTimeline::pauseRecording(int64_t nowUs) {
    if (!m_recording) return;
    m_recording = false;
    m_lastPauseUs = nowUs;
}

void ImageMovieTimeline::resumeRecording(int64_t nowUs) {
    if (m_stopped) return;
    if (m_lastPauseUs && nowUs > *m_lastPauseUs) m_accumulativeUs += nowUs - *m_lastPauseUs;
    m_lastPauseUs.reset();
    m_recording = true;
}

bool ImageMovieTimeline::setPaused(bool paused) {
    if (paused == m_paused) return false;
    m_paused = paused;
    if (paused) m_discont = true;
    return true;
}

// The first item after a break decides the cut: it lands right after the
// last item of its own stream. Before anything was taken there is nothing to cut.
void ImageMovieTimeline::rebase(int64_t timeUs, const std::optional<int64_t>& previousEndUs) {
    m_discont = false;
    if (!previousEndUs) return;
    const int64_t gap = timeUs - m_offsetUs - *previousEndUs;
    if (gap > 0) m_offsetUs += gap;
}

std::optional<int64_t> ImageMovieTimeline::video(int64_t sourceUs) {
    if (!m_recording || m_paused) return std::nullopt;
    int64_t t = afterAccumulated(sourceUs);
    if (m_discont)
        rebase(t, m_previousFrameUs ? std::optional<int64_t>(*m_previousFrameUs + m_frameIntervalUs) : std::nullopt);
    t -= m_offsetUs;
    // Pictures must move on: one at or before the last would break the file's order.
    if (m_previousFrameUs && t <= *m_previousFrameUs) return std::nullopt;
    if (!m_startUs) m_startUs = t;
    if (t < *m_startUs) return std::nullopt;
    m_previousFrameUs = t;
    return t - *m_startUs;
}

std::optional<int64_t> ImageMovieTimeline::audio(int64_t sourceUs, int64_t durationUs) {
    if (!m_recording || m_paused || !m_hasAudio) return std::nullopt;
    int64_t t = afterAccumulated(sourceUs);
    if (m_discont) rebase(t, m_previousAudioEndUs);
    t -= m_offsetUs;
    if (m_previousAudioEndUs && t + durationUs <= *m_previousAudioEndUs) return std::nullopt;
    if (!m_startUs) m_startUs = t;
    if (t < *m_startUs) return std::nullopt;
    m_previousAudioEndUs = t + durationUs;
    return t - *m_startUs;
}

int64_t ImageMovieTimeline::durationUs() const {
    return m_startUs && m_previousFrameUs ? *m_previousFrameUs - *m_startUs : 0;
}
