/*
 * Answers the camera screen's questions about what runs and how the buttons are laid out. It reads
 * the session's movie writer and live states, and a LiveLayout that is either held or read fresh
 * from Settings on every call. Every layout-based answer goes through layout(), so while a run
 * holds the layout those answers follow the held copy. holdLayout and releaseLayout bracket a run.
 */
#include "main_screen/ScreenActivity.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "main_screen/MainScreenSession.h"
#include "scoreboard/SBStorage.h"

LiveLayout LiveLayout::of(const Settings& settings) {
    return {settings.liveStreamEnabled(), settings.liveStreamSaveToDisk(), settings.liveStreamUseSeparateUX(),
            settings.liveStreamAccount().type, settings.liveStreamSavingState()};
}

ScreenActivity::ScreenActivity(const Settings& settings, const SBStorage& sb,
                               std::function<MainScreenSession*()> session)
    : m_settings(settings), m_sb(sb), m_session(std::move(session)) {}

bool ScreenActivity::videoRecordingIsActive() const {
    const MainScreenSession* s = session();
    // A null session, before its first use, answers false. This holds for each state query.
    return s && s->movieWriterStatus() == TQMovieWriterStatus::Recording;
}

bool ScreenActivity::videoRecordingIsPaused() const {
    const MainScreenSession* s = session();
    return s && s->movieWriterStatus() == TQMovieWriterStatus::Paused;
}

bool ScreenActivity::liveStreamingIsActive() const {
    const MainScreenSession* s = session();
    return s && s->liveState() == TQLiveStreamState::Streaming;
}

bool ScreenActivity::isRecordingOrStreaming() const {
    // A paused recording still counts as running.
    return videoRecordingIsActive() || videoRecordingIsPaused() || liveStreamingIsActive();
}

bool ScreenActivity::savingVideoToDisk() const {
    return layout().savingVideoToDisk();
}

double ScreenActivity::movieWriterDuration() const {
    const MainScreenSession* s = session();
    // Not saving to disk gives 0 even when the session has a movie.
    if (!savingVideoToDisk() || !s) return 0;
    return s->movieDuration();
}

bool ScreenActivity::brandingShowOnPauseIsActive() const {
    return m_sb.brandingOne().showOnPause() || m_sb.brandingTwo().showOnPause();
}

bool ScreenActivity::usesSeparateLiveControls() const {
    return layout().separateControls();
}

bool ScreenActivity::streamStartRecords() const {
    const LiveLayout l = layout();
    // Example: live on, save on and separate off gives true. Separate on makes separateControls
    // true, and the answer is false.
    return l.liveOn && l.saveToDisk && !l.separateControls();
}

void ScreenActivity::holdLayout(std::optional<int64_t> accountType) {
    // A second hold keeps the first snapshot, and its accountType argument is ignored.
    if (m_held) return;
    m_held = LiveLayout::of(m_settings);
    if (accountType) m_held->accountType = *accountType;
}
