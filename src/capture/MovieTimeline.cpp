#include "capture/MovieTimeline.h"

#include <algorithm>

void MovieTimeline::start() {
    m_recording = true;
    m_allowWriteAudio = false;
    m_startUs.reset();
}

void MovieTimeline::stop() {
    m_recording = false;
    m_allowWriteAudio = false;
}

bool MovieTimeline::setPaused(bool paused) {
    if (paused == m_paused) return false;
    m_paused = paused;
    // Before the first picture there is nothing to cut: the file simply starts later.
    if (paused && m_startUs) {
        m_videoFramesAreNotPaused = true;
        m_discont = true;
        m_discontForVideo = true;
        m_heldSinceUs.reset();
    }
    return true;
}

int64_t MovieTimeline::durationUs() const {
    if (!m_startUs || !m_previousFrameUs) return 0;
    return *m_previousFrameUs - *m_startUs;
}

void MovieTimeline::cut(int64_t gapUs) {
    // A gap of zero or less (nothing was lost while paused) cuts nothing;
    // the offset never shrinks, so times keep increasing.
    if (gapUs > 0) m_offsetUs += gapUs;
    m_discont = false;
    m_discontForVideo = false;
    m_heldSinceUs.reset();
    m_keyFrameNext = true;
}

void MovieTimeline::rebaseFromVideo(int64_t sourceUs) {
    const int64_t fileUs = sourceUs - m_offsetUs;
    const int64_t endUs = m_previousFrameUs ? *m_previousFrameUs + m_frameIntervalUs : fileUs;
    cut(fileUs - endUs);
}

MovieTimeline::Video MovieTimeline::video(int64_t sourceUs, bool inputReady) {
    m_currentFrameUs = sourceUs;
    if (!m_recording || m_paused) {
        m_videoFramesAreNotPaused = false;
        return {};
    }
    if (m_discontForVideo) {
        if (m_discont) {
            if (!m_heldSinceUs) m_heldSinceUs = sourceUs;
            // Without sound nobody else measures the cut; with sound that does
            // not come, the pictures must not wait for the rest of the file.
            if (!m_hasAudio || sourceUs - *m_heldSinceUs >= kSoundWaitUs)
                rebaseFromVideo(sourceUs);
            else
                return {};
        } else if (m_previousFrameUs && sourceUs - m_offsetUs <= *m_previousFrameUs) {
            return {};  // cut measured; not caught up with the last picture yet
        } else {
            m_discontForVideo = false;
        }
    }
    const int64_t fileUs = sourceUs - m_offsetUs;
    if (m_previousFrameUs && fileUs <= *m_previousFrameUs) return {};  // not after the last one
    if (!m_startUs) {
        m_startUs = fileUs;
        m_allowWriteAudio = true;
    }
    if (!inputReady) return {.dropped = true};
    m_previousFrameUs = fileUs;
    Video out{true, fileUs - *m_startUs, m_keyFrameNext};
    m_keyFrameNext = false;
    return out;
}

MovieTimeline::Audio MovieTimeline::audio(int64_t sourceUs, int64_t durationUs, bool inputReady) {
    durationUs = std::max<int64_t>(durationUs, 0);
    if (!m_recording || m_paused || !m_allowWriteAudio) {
        // Sound that comes after a pause began and before the next picture
        // counts as recorded: the picture shown then lasts until it ends.
        if (m_paused && m_videoFramesAreNotPaused && m_startUs) {
            const int64_t endUs = sourceUs - m_offsetUs + durationUs;
            if (!m_previousAudioEndUs || endUs > *m_previousAudioEndUs) m_previousAudioEndUs = endUs;
        }
        return {};
    }
    if (!m_hasAudio || !m_startUs) return {};
    if (!inputReady) return {.dropped = true};
    const auto videoBehind = [&] {
        return m_previousFrameUs && m_currentFrameUs - m_offsetUs < *m_previousFrameUs;
    };
    if (m_discont) {
        const int64_t fileUs = sourceUs - m_offsetUs;
        // Measured from the end of the sound recorded, or, when there was
        // none, from the end of the last picture.
        const int64_t endUs = m_previousAudioEndUs ? *m_previousAudioEndUs
                              : m_previousFrameUs  ? *m_previousFrameUs + m_frameIntervalUs
                                                   : fileUs;
        const int64_t gapUs = fileUs - endUs;
        cut(gapUs);
        // After a real cut the pictures go on once they have caught up with
        // the last one written; sound before that point is dropped.
        if (gapUs > 0 && videoBehind()) m_discontForVideo = true;
    }
    if (m_discontForVideo) {
        if (videoBehind()) return {};
        m_discontForVideo = false;
        m_heldSinceUs.reset();
    }
    const int64_t fileUs = sourceUs - m_offsetUs;
    const int64_t floorUs = std::max(*m_startUs, m_previousAudioEndUs.value_or(*m_startUs));
    if (fileUs + durationUs <= floorUs) return {};  // all before the start or already covered
    const int64_t skipUs = std::max<int64_t>(0, floorUs - fileUs);
    m_previousAudioEndUs = fileUs + durationUs;
    return {true, fileUs + skipUs - *m_startUs, skipUs};
}
