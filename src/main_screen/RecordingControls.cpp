#include "main_screen/RecordingControls.h"

#include "app/Settings.h"
#include "app/TQAlert.h"
#include "app/TQDisk.h"
#include "capture/RecordingErrorText.h"
#include "main_screen/MainScreenRemote.h"
#include "main_screen/RemoteSyncPort.h"
#include "main_screen/MainScreenSession.h"
#include "main_screen/ScreenActivity.h"
#include "main_screen/SoundPlayer.h"
#include "main_screen/UIEngine.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"

#include <limits>
#include <utility>

namespace {
const char* const kStopRecordingTitle = "Stop Recording?";
const char* const kStopRecordingMessage = "Are you sure you want to stop the video recording?";
const char* const kStopLiveTitle = "Stop Live Streaming?";
const char* const kStopLiveMessage = "Are you sure you want to stop Live Streaming?";
const char* const kStopBothTitle = "Stop Recording and Live Streaming?";
const char* const kStopBothMessage = "Are you sure you want to stop the video recording and Live Streaming?";
const char* const kNotEnoughSpaceTitle = "Not Enough Free Space";
const char* const kReclaimSpaceText =
    "Please delete files you no longer need, or empty the trash, to reclaim additional space on your computer.";
}  // namespace

RecordingControls::RecordingControls(Settings& settings, SBStorage& sb, UIEngine& ui, Scheduler& scheduler,
                                     ScreenActivity& activity, MainScreenRemote& remote, Screen& screen,
                                     Services services)
    : m_settings(settings),
      m_sb(sb),
      m_ui(ui),
      m_scheduler(scheduler),
      m_activity(activity),
      m_remote(remote),
      m_screen(screen),
      m_services(std::move(services)) {
    m_startResumeButton.image = m_recordButtonImage;
    m_stopButton.image = QStringLiteral("Sidebar-Stop");
    m_stopButton.enabled = false;
    m_photoHighlightsButton.image = QStringLiteral("Sidebar-Photo");
}

void RecordingControls::initialize() {
    m_didStopFromMovieRecordingError = false;
    m_pauseClipStartTime = 0;
}

void RecordingControls::setRecordButtonImage(const QString& image) {
    m_recordButtonImage = image;
    m_startResumeButton.image = m_recordButtonImage;
}

// ---- Record button

void RecordingControls::toggleStartRecordingFromUI() {
    m_userStartedRecordingActionFromVardlo = true;
    toggleStartRecording();
}

void RecordingControls::toggleStartRecording() {
    // A button still marked as recording after its recording ended by another
    // path records anew: a pause of a recording that is gone would pause nothing.
    if (m_startResumeButton.selected && m_activity.savingVideoToDisk() && !m_pendingStart.isActive() &&
        !m_activity.videoRecordingIsActive())
        m_startResumeButton.selected = false;
    const bool wasRecording = m_startResumeButton.selected;
    MainScreenSession& session = liveSession();
    if (!wasRecording && !session.readyToResumeRecording()) {
        // The press is refused while the last movie is still written out; the
        // user hears why, so the game is not filmed on the belief it records.
        if (session.isSaving())
            TQAlert::makeToast(QStringLiteral("The last recording is still being saved. Press record again when it is done."),
                               QStringLiteral("Still Saving"), 4);
        sendStatus(m_activity.videoRecordingIsPaused() ? RemoteStatusCode::RecordingPaused : RemoteStatusCode::RecordingStopped, 0);
        return;
    }
    const bool combined = m_activity.liveStreamEnabled() && !m_activity.usesSeparateLiveControls();
    if (combined && m_activity.isRecordingOrStreaming()) {
        if (!m_activity.savingVideoToDisk()) {
            // Streaming only: the button shows and hides the pause branding.
            if (m_activity.brandingShowOnPauseIsActive()) {
                setBrandingImagesHidden(wasRecording);
                m_startResumeButton.image = wasRecording ? "Sidebar-BrandingShow" : "Sidebar-BrandingHide";
                m_startResumeButton.selected = !m_startResumeButton.selected;
                changed();
            }
            return;
        }
    } else if (combined) {
        // The recording follows from the stream's states.
        m_stopQuestionSubject = LifetimeGuard();
        m_screen.startLiveStreamRecording();
        return;
    }

    m_startResumeButton.selected = !m_startResumeButton.selected;
    if (!freeSpaceIsAvailable()) {
        m_startResumeButton.selected = false;
        changed();
        return;
    }
    if (!wasRecording) {
        // The recording keeps the layout it starts in, from the press on.
        m_activity.holdLayout();
        playSound(SoundPlayer::kBeginSound);
        m_startResumeButton.enabled = false;
        m_startResumeButton.image = QStringLiteral("Sidebar-Pause");
        const double delay = m_settings.soundEffectsAreOn() ? kStartDelayWithSound : kStartDelay;
        if (m_activity.videoRecordingIsPaused()) {
            removePausedGraphic();
            m_pendingStart = ScheduledTimer(m_scheduler, m_scheduler.after(delay, [this] {
                m_pendingStart.release();
                resumeRecording();
            }));
        } else {
            m_stopQuestionSubject = LifetimeGuard();  // a new recording: older stop questions are not about it
            m_pendingStart = ScheduledTimer(m_scheduler, m_scheduler.after(delay, [this] {
                m_pendingStart.release();
                startRecording();
            }));
            m_stopButton.enabled = true;
            m_photoHighlightsButton.enabled = true;
        }
        changed();
    } else {
        playSound(SoundPlayer::kEndSound);
        if (m_sb.pauseGameClockOnRecordingPause() && m_screen.gameClockIsRunning()) m_screen.toggleGameClock();
        pauseRecording();
    }
}

// ---- Transitions

void RecordingControls::startRecording() {
    cancelPendingStart();
    m_activity.holdLayout();
    m_pauseClipStartTime = 0;
    liveSession().setMovieWriterStatus(TQMovieWriterStatus::Recording);
    startCheckingDiskSpace();
    m_ui.startTimerLabel();
    m_startResumeButton.enabled = m_activity.savingVideoToDisk();
    sendStatus(RemoteStatusCode::RecordingStarted, 0);
    changed();
}

void RecordingControls::pauseRecording() {
    cancelPendingStart();
    m_startResumeButton.image = QStringLiteral("Sidebar-Record");
    m_ui.pauseTimerLabel();
    addPausedGraphic();
    setBrandingImagesHidden(false);
    liveSession().setMovieWriterStatus(TQMovieWriterStatus::Paused);
    if (m_userStartedRecordingActionFromVardlo) sendStatus(RemoteStatusCode::RecordingPaused, 0);
    // The remote learns the recorded seconds, and the on-screen time follows the movie from now on.
    if (m_services.remoteSync) m_services.remoteSync->syncRemoteRecordingLabel();
    changed();
}

void RecordingControls::resumeRecording() {
    cancelPendingStart();
    setBrandingImagesHidden(true);
    m_pauseClipStartTime = m_activity.movieWriterDuration();
    liveSession().setMovieWriterStatus(TQMovieWriterStatus::Recording);
    m_startResumeButton.enabled = true;
    m_ui.startTimerLabel();
    if (m_userStartedRecordingActionFromVardlo) sendStatus(RemoteStatusCode::RecordingStarted, 0);
    changed();
}

void RecordingControls::cancelPendingStart() {
    m_pendingStart.reset();
}

void RecordingControls::addPausedGraphic() {
    m_pausedGraphicShown = true;
}

void RecordingControls::removePausedGraphic() {
    m_pausedGraphicShown = false;
}

void RecordingControls::setBrandingImagesHidden(bool hidden) {
    const bool live = m_activity.liveStreamingIsActive();
    if (live && m_settings.muteAudioOnPause() && m_activity.savingVideoToDisk()) {
        // The stream's sound is off while the branding shows (paused), on while it is hidden.
        m_screen.showAudioControl();
        setMutedForPause(!hidden);
    } else if (hidden && m_mutedForPause) {
        // The stream went or the setting changed while paused: the pause's mute
        // still ends with the pause, so the next recording is not silent.
        setMutedForPause(false);
    }
    if (hidden) {
        // The pause (or the button standing in for it) ends: what it showed ends with
        // it, stream or not, and each image is drawn as stored, or as the stream hides it.
        endBrandingForAWhile(BrandingWhile::Pause);
    } else if (live) {
        // Shown for the pause only: the records keep what the user stored.
        for (const int slot : {1, 2})
            if (brandingShowsOnPause(slot)) showBrandingForAWhile(slot, BrandingWhile::Pause, true);
    }
    changed();
}

void RecordingControls::hideBrandingForTheStream() {
    if (!m_activity.liveStreamingIsActive()) return;
    for (const int slot : {1, 2})
        if (brandingShowsOnPause(slot)) showBrandingForAWhile(slot, BrandingWhile::Stream, false);
    changed();
}

void RecordingControls::brandingStreamEnded() {
    endBrandingForAWhile(BrandingWhile::Stream);
    // The streaming-only record button's branding has no pause to end it.
    if (!m_activity.videoRecordingIsPaused()) endBrandingForAWhile(BrandingWhile::Pause);
    changed();
}

void RecordingControls::brandingOnPauseChanged() {
    // The store ended what the old setting showed or hid; the board draws the records.
    if (ScoreboardBase* board = liveSession().scoreboard()) board->showBrandingAsStored();
    const bool live = m_activity.liveStreamingIsActive();
    const bool buttonShowsBranding = live && !m_activity.savingVideoToDisk() && m_startResumeButton.selected;
    if (m_activity.videoRecordingIsPaused() || buttonShowsBranding) setBrandingImagesHidden(false);
    else hideBrandingForTheStream();
}

bool RecordingControls::brandingShowsOnPause(int slot) const {
    return (slot == 2 ? m_sb.brandingTwo() : m_sb.brandingOne()).showOnPause();
}

void RecordingControls::showBrandingForAWhile(int slot, BrandingWhile cause, bool shown) {
    m_brandingForAWhile[size_t(cause)][size_t(slot - 1)] = true;
    liveSession().setBrandingShownForAWhile(slot, cause, shown);
}

void RecordingControls::endBrandingForAWhile(BrandingWhile cause) {
    for (const int slot : {1, 2}) {
        const bool asked = std::exchange(m_brandingForAWhile[size_t(cause)][size_t(slot - 1)], false);
        if (asked || m_sb.brandingShownForAWhile(slot, cause))
            liveSession().setBrandingShownForAWhile(slot, cause, std::nullopt);
    }
}

void RecordingControls::setMutedForPause(bool muted) {
    m_screen.setMutedForPause(muted);
    m_mutedForPause = muted;
}

// ---- Stop

void RecordingControls::stopRecord() {
    m_userStartedRecordingActionFromVardlo = true;
    if (m_settings.showStopConfirmation()) {
        QString title = kStopRecordingTitle;
        QString message = kStopRecordingMessage;
        if (m_activity.liveStreamEnabled()) {
            if (!m_activity.savingVideoToDisk()) {
                title = kStopLiveTitle;
                message = kStopLiveMessage;
            } else if (!m_activity.usesSeparateLiveControls() && m_activity.liveStreamingIsActive()) {
                title = m_activity.videoRecordingIsActive() ? kStopBothTitle : kStopLiveTitle;
                message = m_activity.videoRecordingIsActive() ? kStopBothMessage : kStopLiveMessage;
            }
        }
        // The review prompt waits for the answer: never over the question.
        TQAlert::displayAlert(title, message, QStringLiteral("YES"), QStringLiteral("No"),
                              [this, subject = m_stopQuestionSubject.token()](bool yes) {
                                  const double recorded = m_activity.movieWriterDuration();
                                  // Its recording ended meanwhile (the remote stopped it, and
                                  // may have started another): this Yes stops nothing.
                                  if (yes && !subject.expired()) stopRecording();
                                  reviewCheckAfterStop(recorded);
                              },
                              m_stopQuestions.ask(m_stopQuestionSubject));
    } else {
        const double recorded = m_activity.movieWriterDuration();
        stopRecording();
        reviewCheckAfterStop(recorded);
    }
}

void RecordingControls::reviewCheckAfterStop(double recordedSeconds) {
    if (recordedSeconds > 30 && !m_screen.liveStreamErrorOccurred() && m_services.iTunesUserReviewCheck)
        m_services.iTunesUserReviewCheck();
}

void RecordingControls::stopRecording() {
    cancelPendingStart();
    m_stopQuestionSubject = LifetimeGuard();
    if (m_services.stopGameClockTimer) m_services.stopGameClockTimer(false);
    const bool combined = m_activity.liveStreamEnabled() && !m_activity.usesSeparateLiveControls();
    if (m_activity.isRecordingOrStreaming()) {
        if (!combined || m_screen.liveStreamErrorOccurred() || m_didStopFromMovieRecordingError) {
            if (m_activity.videoRecordingIsActive() || m_activity.videoRecordingIsPaused())
                liveSession().setMovieWriterStatus(TQMovieWriterStatus::Stopped);
            // With the stream on the record button, its stop ends the stream too.
            if (combined && m_activity.liveStreamingIsActive()) liveSession().stopLive();
        } else {
            // The recording ends through the stream's stopped state. A stream
            // that is not up (dropped, waiting for its retry) may never report
            // one, and that state leaves a recording of a second or less
            // running: such a recording is finished here.
            const bool stoppedStateEndsIt = m_activity.liveStreamingIsActive() && m_activity.movieWriterDuration() > 1;
            if (!stoppedStateEndsIt && (m_activity.videoRecordingIsActive() || m_activity.videoRecordingIsPaused()))
                liveSession().setMovieWriterStatus(TQMovieWriterStatus::Stopped);
            liveSession().stopLive();
        }
        // Only now: a stream still going out would carry the pause's sound and
        // picture without the mute and branding that hid them.
        setBrandingImagesHidden(true);
    } else if (MainScreenSession* session = m_activity.session(); combined && session) {
        const TQLiveStreamState state = session->liveState();
        if (state == TQLiveStreamState::Connecting || state == TQLiveStreamState::Error ||
            state == TQLiveStreamState::Reconnecting) {
            m_screen.hideLiveStatus();
            session->stopLive();
        }
    }
    recordingStopped();
}

void RecordingControls::stopRecordingWithStream() {
    cancelPendingStart();
    // Streaming only, the record and stop buttons and the timer are the stream's: they end with it.
    const bool streamsOnly = !m_activity.savingVideoToDisk() && m_stopButton.enabled;
    const bool shownAsRecording = m_startResumeButton.selected || m_pausedGraphicShown || streamsOnly;
    if (m_activity.videoRecordingIsActive() || m_activity.videoRecordingIsPaused())
        liveSession().setMovieWriterStatus(TQMovieWriterStatus::Stopped);
    // After the stop button's own stop only the writer was left.
    if (shownAsRecording) recordingStopped();
}

void RecordingControls::recordingStopped() {
    // The pause's mute and branding never outlive the recording.
    if (m_mutedForPause) setMutedForPause(false);
    endBrandingForAWhile(BrandingWhile::Pause);
    // One free-space timer per recording: a stopped one needs none. A
    // recording that ends with its stream keeps it until then.
    if (!m_activity.videoRecordingIsActive() && !m_activity.videoRecordingIsPaused()) m_freeSpaceTimer.reset();
    removePausedGraphic();
    m_startResumeButton.image = m_recordButtonImage;
    m_startResumeButton.selected = false;
    m_startResumeButton.enabled = true;
    if (m_userStartedRecordingActionFromVardlo) sendStatus(RemoteStatusCode::RecordingStopped, 0);
    m_stopButton.enabled = false;
    m_photoHighlightsButton.enabled = m_settings.photoButtonSingleTap() != GestureOption::GestureOptionHighlights;
    m_ui.stopTimerLabel();
    playSound(SoundPlayer::kEndSound);
    changed();
}

// ---- Free space

bool RecordingControls::freeSpaceIsAvailable() {
    if (!m_services.recordingSpace) return true;
    const RecordingSpace space = m_services.recordingSpace();
    if (space.enough()) return true;
    TQAlert::displayAlert(QString::fromLatin1(kNotEnoughSpaceTitle),
                          QStringLiteral("Recording needs %1 MB free on the disk that holds the videos, and only %2 MB "
                                         "are free.\n\n%3")
                              .arg(TQDisk::MBFormatter(space.neededBytes), TQDisk::MBFormatter(space.freeBytes),
                                   QString::fromLatin1(kReclaimSpaceText)));
    remote().turnQuovantRemoteOn(false);
    return false;
}

void RecordingControls::startCheckingDiskSpace() {
    // A new recording replaces the timer of the last one, so a quick stop
    // and start never leaves two timers that would stop it twice.
    m_freeSpaceTimer.reset();
    if (!m_activity.savingVideoToDisk()) return;
    m_freeSpaceTimer = ScheduledTimer(m_scheduler, m_scheduler.after(0, [this] {
        m_freeSpaceTimer.release();
        m_freeSpaceTimer = ScheduledTimer(m_scheduler, m_scheduler.every(kFreeSpaceCheckSeconds, [this] {
            checkDiskSpace();
        }));
        checkDiskSpace();
    }));
}

void RecordingControls::checkDiskSpace() {
    const MainScreenSession* session = m_activity.session();
    if (!session) return;
    switch (session->movieWriterStatus()) {
    case TQMovieWriterStatus::Recording: {
        if (!m_services.recordingSpace) break;
        const RecordingSpace space = m_services.recordingSpace();
        if (space.enough()) break;
        stopRecording();
        remote().turnQuovantRemoteOn(false);
        // Whatever the save then reports, the user learns why the recording ended.
        TQAlert::displayAlert(QString::fromLatin1(kNotEnoughSpaceTitle),
                              QStringLiteral("Recording was stopped because the disk that holds the videos is almost "
                                             "full: %1 MB free, and a recording goes on only while %2 MB are free."
                                             "\n\n%3")
                                  .arg(TQDisk::MBFormatter(space.freeBytes), TQDisk::MBFormatter(space.neededBytes),
                                       QString::fromLatin1(kReclaimSpaceText)));
        break;
    }
    case TQMovieWriterStatus::Stopped:
        m_freeSpaceTimer.reset();
        break;
    case TQMovieWriterStatus::None:
    case TQMovieWriterStatus::Paused:
        break;
    }
}

void RecordingControls::warningCheckForFreeSpace() {
    if (!m_services.freeSpaceLeftInGB) return;
    const double freeGB = m_services.freeSpaceLeftInGB();
    const double needed = liveSession().spaceNeededForRecording(60);
    if (freeGB >= needed) return;
    TQAlert::displayAlert(QStringLiteral("Low Disk Space Warning"),
                          QString::asprintf("The amount of free space available on your device is low (approx %.2f "
                                            "GB).\n\nConsider freeing up space before recording to prevent errors or "
                                            "lost video.",
                                            freeGB));
}

// ---- Reports of the capture

void RecordingControls::movieRecordingFailedWithError(const QString& error) {
    m_didStopFromMovieRecordingError = true;
    m_settings.setCountForReviewCheck(0);
    if (remote().isConnectedToRemote()) sendStatus(RemoteStatusCode::RecordingError, 0);
    // The user is told once the save has ended, in one alert: what stopped
    // the recording, what was kept of it and where.
    if (!std::exchange(m_saveReportPending, true)) {
        m_recordingError = error;
        // The save about to start goes there, whatever the settings name by its end.
        m_recordingErrorAlbum = m_settings.libraryAlbumName();
    }
    stopRecording();
}

void RecordingControls::tqVideoCaptureRecordingCutShort(const RecordingCutShort& report) {
    m_cutShort = report;
}

void RecordingControls::tqVideoCaptureMovieWasSaved(bool saved) {
    sendStatus(saved ? RemoteStatusCode::RecordingSaved : RemoteStatusCode::RecordingNotSaved, 0);
    m_screen.pendingSaveEnded();
    std::optional<RecordingCutShort> report = std::exchange(m_cutShort, std::nullopt);
    if (!std::exchange(m_saveReportPending, false) && !report) return;
    if (!report) {
        // The capture did not say what it kept: only where the save went.
        report = RecordingCutShort{};
        report->error = m_recordingError;
        report->kept = saved ? RecordingCutShort::Kept::Album : RecordingCutShort::Kept::RecoveredVideos;
        report->album = m_recordingErrorAlbum;
    }
    if (report->error.isEmpty()) report->error = m_recordingError;
    m_recordingError.clear();
    // The user needs the cause: a full disk wants space, not another recording mode.
    const int64_t freeBytes = m_services.freeSpaceLeftInGB ? static_cast<int64_t>(m_services.freeSpaceLeftInGB() * 1e9)
                                                           : std::numeric_limits<int64_t>::max();
    TQAlert::displayAlert(RecordingErrorText::title(), RecordingErrorText::message(*report, freeBytes));
}

void RecordingControls::tqVideoCaptureSaveProgress(int64_t progress) {
    sendStatus(RemoteStatusCode::SavingProgress, progress);
}

// ---- Helpers

void RecordingControls::sendStatus(RemoteStatusCode code, int64_t value) {
    remote().sendStatus(int64_t(code), value);
}

void RecordingControls::playSound(int soundId) {
    if (m_settings.soundEffectsAreOn() && m_services.sounds) m_services.sounds->playSystemSound(soundId);
}
