#pragma once
#include "capture/RecordingCutShort.h"
#include "capture/TQUtils.h"
#include "main_screen/RemoteCodes.h"
#include "main_screen/ScreenButtonState.h"
#include "main_screen/SubjectQuestions.h"
#include "scoreboard/BrandingWhile.h"
#include "platform/LifetimeGuard.h"
#include "platform/Scheduler.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class MainScreenRemote;
class RemoteSyncPort;
class MainScreenSession;
class SBStorage;
class ScreenActivity;
class Settings;
class SoundPlayer;
class UIEngine;

// The camera screen's recording control: the record, pause and stop buttons,
// their sounds and start delay, the stop confirmations, the free-space checks,
// the mute of a paused live recording and the alert of a failed recording:
// one alert, once its save has ended, saying what stopped it and what was kept.
// No widgets: the screen shows the buttons and forwards the taps.
class RecordingControls {
public:
    // What the recording asks of the rest of the screen.
    class Screen {
    public:
        virtual ~Screen() = default;
        // The live session, made on first use.
        virtual MainScreenSession& liveSession() = 0;
        // With the stream on the record button, a start starts the stream.
        virtual void startLiveStreamRecording() = 0;
        virtual bool liveStreamErrorOccurred() const = 0;
        virtual void hideLiveStatus() = 0;
        // The audio button shown, and the sound muted for a pause over the user's own
        // mute (the button and the stream show it), or the pause's mute ended: the
        // user's "Mute Audio" stays as stored.
        virtual void showAudioControl() = 0;
        virtual void setMutedForPause(bool muted) = 0;
        // A save has ended: whoever waits for pending work may go on.
        virtual void pendingSaveEnded() = 0;
        // Anything the view draws changed.
        virtual void changed() = 0;
        // The game-clock panel shows its clock running, and its start/pause
        // pressed: a pause of the recording pauses the game with it.
        virtual bool gameClockIsRunning() const = 0;
        virtual void toggleGameClock() = 0;
    };

    struct Services {
        SoundPlayer* sounds = nullptr;  // none: silent
        // The free space against what a recording needs: one rule before a
        // start and while a recording runs. None: always enough.
        std::function<RecordingSpace()> recordingSpace;
        std::function<double()> freeSpaceLeftInGB;
        std::function<void()> iTunesUserReviewCheck;
        // The game clock's stop (true also hides its panel).
        std::function<void(bool hide)> stopGameClockTimer;
        RemoteSyncPort* remoteSync = nullptr;  // none: no sync answers, no camera views, no recorded time
    };

    static constexpr double kStartDelayWithSound = 0.5;
    static constexpr double kStartDelay = 0.01;
    static constexpr double kFreeSpaceCheckSeconds = TQUtils::kFreeSpaceCheckInterval;

    RecordingControls(Settings& settings, SBStorage& sb, UIEngine& ui, Scheduler& scheduler,
                      ScreenActivity& activity, MainScreenRemote& remote, Screen& screen, Services services);

    // A fresh launch: no pause clip, no recording error.
    void initialize();

    void toggleStartRecordingFromUI();
    void toggleStartRecording();
    void stopRecord();
    void stopRecording();
    // The stream the recording went with has ended (its stopped state, the
    // end of a broadcast, a failure): the recording ends as the stop button
    // ends it, so the buttons, the timer and the writer agree.
    void stopRecordingWithStream();
    void startRecording();
    void pauseRecording();
    void resumeRecording();
    // The pause's branding and mute: shown (false) while a paused recording streams,
    // ended (true) with the pause, however it ends.
    void setBrandingImagesHidden(bool hidden);
    // A stream that is up hides the images that show on pause, until it ends.
    void hideBrandingForTheStream();
    void brandingStreamEnded();
    // "Branding on Pause" changed: what the old setting showed or hid ends, and the
    // pause, the streaming-only button and the stream show or hide as the new one says.
    void brandingOnPauseChanged();
    bool freeSpaceIsAvailable();
    void startCheckingDiskSpace();
    void warningCheckForFreeSpace();
    void movieRecordingFailedWithError(const QString& error);
    void tqVideoCaptureRecordingCutShort(const RecordingCutShort& report);
    void tqVideoCaptureMovieWasSaved(bool saved);
    void tqVideoCaptureSaveProgress(int64_t progress);
    void setUserStartedRecordingActionFromVardlo(bool on) { m_userStartedRecordingActionFromVardlo = on; }
    bool userStartedRecordingActionFromVardlo() const { return m_userStartedRecordingActionFromVardlo; }

    bool pausedGraphicShown() const { return m_pausedGraphicShown; }
    // A press of the record button waits for its start (the start sound's delay).
    bool startIsPending() const { return m_pendingStart.isActive(); }
    bool freeSpaceTimerIsRunning() const { return m_freeSpaceTimer.isActive(); }
    double pauseClipStartTime() const { return m_pauseClipStartTime; }
    bool didStopFromMovieRecordingError() const { return m_didStopFromMovieRecordingError; }
    // The recording or stream in progress, as the screen's questions about it
    // see it: expires with its stop or the start of another.
    LifetimeGuard::Token questionSubject() const { return m_stopQuestionSubject.token(); }
    // Closes an open stop question whose recording or stream has ended.
    void closeQuestionsOfEndedSubject() { m_stopQuestions.closeEnded(); }

    // The buttons, as the view shows them; the stream's states enable them.
    const ScreenButtonState& startResumeButton() const { return m_startResumeButton; }
    const ScreenButtonState& stopButton() const { return m_stopButton; }
    const ScreenButtonState& photoHighlightsButton() const { return m_photoHighlightsButton; }
    // The photo button's look is set by the photo controls; a start and a stop enable it.
    ScreenButtonState& photoHighlightsButton() { return m_photoHighlightsButton; }
    const QString& recordButtonImage() const { return m_recordButtonImage; }
    // The record button's image at rest, shown at once.
    void setRecordButtonImage(const QString& image);
    void setStartResumeImage(const QString& image) { m_startResumeButton.image = image; }
    void setStartResumeEnabled(bool enabled) { m_startResumeButton.enabled = enabled; }
    void setStopEnabled(bool enabled) { m_stopButton.enabled = enabled; }

private:
    // After a stop from the stop button: the review prompt check for a recording of more than 30 s.
    void reviewCheckAfterStop(double recordedSeconds);
    // The buttons, the timer and the recording's helpers once it has stopped.
    void recordingStopped();
    void addPausedGraphic();
    void removePausedGraphic();
    // Mutes or unmutes the stream for a pause of a live recording.
    void setMutedForPause(bool muted);
    bool brandingShowsOnPause(int slot) const;
    void showBrandingForAWhile(int slot, BrandingWhile cause, bool shown);
    // Ends what the cause showed or hid of either image.
    void endBrandingForAWhile(BrandingWhile cause);
    void checkDiskSpace();
    void cancelPendingStart();
    void sendStatus(RemoteStatusCode code, int64_t value);
    void playSound(int soundId);
    MainScreenRemote& remote() const { return m_remote; }
    MainScreenSession& liveSession() { return m_screen.liveSession(); }
    void changed() { m_screen.changed(); }

    Settings& m_settings;
    SBStorage& m_sb;
    UIEngine& m_ui;
    Scheduler& m_scheduler;
    ScreenActivity& m_activity;
    MainScreenRemote& m_remote;
    Screen& m_screen;
    Services m_services;

    ScheduledTimer m_pendingStart;
    ScheduledTimer m_freeSpaceTimer;

    bool m_didStopFromMovieRecordingError = false;
    bool m_saveReportPending = false;  // a recording error waits for its save to be told
    QString m_recordingError;          // the first error of the recording being saved
    QString m_recordingErrorAlbum;     // the album that recording is saved to
    std::optional<RecordingCutShort> m_cutShort;  // what its save kept
    bool m_userStartedRecordingActionFromVardlo = false;
    bool m_pausedGraphicShown = false;
    bool m_mutedForPause = false;  // the pause of a live recording muted the sound
    // Each cause's (stream, pause) show or hide asked of each branding image, until it ends.
    std::array<std::array<bool, 2>, 2> m_brandingForAWhile{};
    double m_pauseClipStartTime = 0;
    QString m_recordButtonImage = QStringLiteral("Sidebar-Record");

    ScreenButtonState m_startResumeButton;
    ScreenButtonState m_stopButton;
    ScreenButtonState m_photoHighlightsButton;
    // What an open stop question is about: the recording or stream running when
    // it was asked. Renewed by every stop and every new start, so an older
    // question's Yes stops nothing that came after it.
    LifetimeGuard m_stopQuestionSubject;
    SubjectQuestions m_stopQuestions;
};
