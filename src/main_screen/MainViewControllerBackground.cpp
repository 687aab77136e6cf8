// The camera screen going to the background (the system going to sleep),
// running out of background time, and coming back.
#include "main_screen/MainViewController.h"

#include "app/Settings.h"
#include "app/TQAlert.h"

#include <memory>
#include <utility>

namespace {
// The remote hears when the camera is away and when it is back.
constexpr double kBackgroundToastSeconds = 20;

const char* const kLiveStoppedTitle = "WARNING: Live Streaming had to be stopped";
const char* const kLiveStoppedMessage =
    "Always stop Live Streaming before exiting Vardlo as the video camera can not operate in the background.";
const char* const kLiveOrRecordingStoppedTitle = "WARNING: Live Streaming and/or Recording had to be stopped";
const char* const kLiveOrRecordingStoppedMessage =
    "Always stop Recording and/or Live Streaming before exiting Vardlo as the video camera can not operate in the "
    "background. If recording, the video was saved to the Photos Library or Local Library.";
const char* const kRecordingStoppedTitle = "WARNING: Recording Was Stopped";
const char* const kRecordingStoppedMessage =
    "Recording was either stopped automatically (video was saved in the Photos Library) or something went wrong and "
    "the video was saved to the Local Library (Library > Recovered Videos). You should always stop recording before "
    "exiting Vardlo as the video camera can not operate in the background.";
}  // namespace

void MainViewController::enteredBackground() {
    if (liveStreamingIsActive()) {
        m_settings.setAppWentToBackgroundWhileRecording(true);
        m_streamStoppedForBackground = true;
        liveStopAction();
    }
    if (videoRecordingIsActive()) {
        m_settings.setAppWentToBackgroundWhileRecording(true);
        toggleStartRecordingFromUI();  // the record button: pauses
    }
    sendStatus(RemoteStatusCode::ApplicationState, 0);
    // The camera and microphone rest while the machine sleeps.
    if (m_launchIsComplete && m_session && !m_capturesPausedForBackground) {
        m_capturesPausedForBackground = true;
        m_session->setVideoRunning(false);
        m_session->setAudioRunning(false);
    }
}

void MainViewController::backgroundTaskEnded() {
    const bool recording = videoRecordingIsActive() || videoRecordingIsPaused();
    if (isRecordingOrStreaming()) {
        m_settings.setAppWentToBackgroundWhileRecording(true);
        if (liveStreamingIsActive()) m_streamStoppedForBackground = true;
        // The stream of the live button ends before the recording: the
        // recording's stop ends its pause, whose mute and branding must cover
        // the stream until it is gone, not through the wait for the save.
        if (usesSeparateLiveControls() && liveStreamingIsActive()) liveStopAction();
        stopRecording();
    }
    // A combined stop leaves the recording to the stream's end, which a quit
    // or a sleeping machine cannot wait for: the movie is finished here.
    if (videoRecordingIsActive() || videoRecordingIsPaused())
        liveSession().setMovieWriterStatus(TQMovieWriterStatus::Stopped);
    if (recording) m_quitWaitsForSave = true;
    remote().turnQuovantRemoteOn(false);
}

bool MainViewController::saveIsPending() const {
    return m_quitWaitsForSave || (m_session && m_session->isSaving());
}

void MainViewController::finishPendingWork(std::function<void()> done) {
    // The broadcast on the video platform, the partner's game and the save, at the same time.
    auto waiting = std::make_shared<int>(3);
    auto one = [waiting, done = std::move(done)] {
        if (--*waiting == 0) done();
    };
    m_live.finishBroadcastBeforeQuit(one);
    // Asleep the game goes on (the stream is offered again on waking); a quit ends it.
    if (BasketballControlsHost* controls = basketballControls(); controls && m_terminating)
        controls->finishGameBeforeQuit(std::exchange(m_quitChosenByUser, false), one);
    else one();
    if (!saveIsPending()) {
        one();
        return;
    }
    m_pendingWorkDone.push_back(std::move(one));
}

void MainViewController::pendingSaveEnded() {
    m_quitWaitsForSave = false;
    // What was stored while the movie was saved applies now.
    if (m_capturedSettingsDeferred) applyCapturedSettings();
    if (saveIsPending()) return;
    for (auto& done : std::exchange(m_pendingWorkDone, {})) done();
}

std::optional<std::pair<QString, QString>> MainViewController::backgroundStopNotice() const {
    using Notice = std::pair<QString, QString>;
    const Notice liveOnly{kLiveStoppedTitle, kLiveStoppedMessage};
    // What ran is named as it started, whatever was stored meanwhile.
    const LiveLayout layout = m_activity.layout();
    if (layout.liveOn) {
        if (!layout.saveToDisk) return liveOnly;
        if (layout.separate && videoRecordingIsPaused()) {
            if (!liveStreamingIsActive()) return std::nullopt;
            return liveOnly;
        }
        return Notice{kLiveOrRecordingStoppedTitle, kLiveOrRecordingStoppedMessage};
    }
    if (videoRecordingIsPaused()) return std::nullopt;  // merely paused: nothing was lost
    return Notice{kRecordingStoppedTitle, kRecordingStoppedMessage};
}

void MainViewController::resume() {
    if (std::exchange(m_capturesPausedForBackground, false) && m_session) {
        m_session->setVideoRunning(true);
        m_session->setAudioRunning(true);
    }
    const bool streamStopped = std::exchange(m_streamStoppedForBackground, false);
    if (m_settings.appWentToBackgroundWhileRecording()) {
        m_settings.setAppWentToBackgroundWhileRecording(false);
        // The partner's controls ask whether to restart the stream, which says
        // it stopped: the warning stays only when a recording was saved as well.
        BasketballControlsHost* controls = m_whiteLabelUserInterfaceIsShown ? basketballControls() : nullptr;
        const bool restartOffered = streamStopped && controls;
        const auto notice = backgroundStopNotice();
        if (notice && !(restartOffered && notice->first == kLiveStoppedTitle))
            TQAlert::makeOkToast(notice->second, notice->first, kBackgroundToastSeconds);
        if (restartOffered) controls->resumeFromBackground();
    } else {
        warningCheckForFreeSpace();
    }
    sendStatus(RemoteStatusCode::ApplicationState, 1);
}
