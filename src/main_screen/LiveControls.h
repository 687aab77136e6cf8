#pragma once
#include "live/ConnectionStatistics.h"
#include "live/LiveStreamStatusController.h"
#include "live/TQLiveStreamState.h"
#include "live/YouTubeViewController.h"
#include "main_screen/RemoteCodes.h"
#include "main_screen/ScreenButtonState.h"
#include "main_screen/SubjectQuestions.h"
#include "platform/Result.h"
#include "platform/LifetimeGuard.h"
#include "platform/Scheduler.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class LiveStreamAccount;
class MainScreenRemote;
class MainScreenSession;
class ScreenActivity;
class SecretStore;
class Settings;
class SoundPlayer;
class UIEngine;

// The camera screen's live-streaming control: the live button, the start by
// account type, the stream's states with their retry and failure texts, the
// statistics and health, and the status label. No widgets: the screen shows
// the state and forwards the taps.
class LiveControls : private YouTubeViewControllerDelegate {
public:
    // What the stream asks of the rest of the screen: its session and the
    // recording that goes with the stream.
    class Screen {
    public:
        virtual ~Screen() = default;
        // The live session, made on first use.
        virtual MainScreenSession& liveSession() = 0;
        virtual bool freeSpaceIsAvailable() = 0;
        virtual void toggleStartRecording() = 0;
        virtual void stopRecording() = 0;
        // The recording that went with an ended stream stops as the stop
        // button stops it (buttons, timer and writer together).
        virtual void stopRecordingWithStream() = 0;
        // A stream that cannot start still leaves a recording when the user
        // asked for one (the basketball controls): it starts here, without the stream.
        virtual bool recordsWhenStreamFails() const { return false; }
        virtual void startRecordingWithoutStream() {}
        // The recording to the device starts as the stream starts connecting.
        virtual bool recordsFromStreamStart() const { return false; }
        virtual void setBrandingImagesHidden(bool hidden) = 0;
        // The images that show on pause hidden while the stream is up, and shown as
        // stored once it has ended.
        virtual void hideBrandingForTheStream() = 0;
        virtual void brandingStreamEnded() = 0;
        virtual bool userStartedRecordingActionFromVardlo() const = 0;
        // The recording or stream in progress as the recording's questions see
        // it: expires with its stop or the press that starts another recording.
        virtual LifetimeGuard::Token recordingSubject() const = 0;
        // The record and stop buttons, which the stream's states enable.
        virtual void setRecordButtonImage(const QString& image) = 0;
        virtual void setStartResumeImage(const QString& image) = 0;
        virtual void setStartResumeEnabled(bool enabled) = 0;
        virtual void setStopEnabled(bool enabled) = 0;
        // The status overlay: a text shown at once (null: hidden), or shown and faded out.
        virtual void showLiveStatus(const QString& text, bool fadeOut) = 0;
        // Anything the view draws changed.
        virtual void changed() = 0;
    };

    // The live web page screen that web-page accounts (type 4) start from;
    // wired by main.cpp. No `open`: this build has no web page screen.
    struct WebPage {
        std::function<void()> open;              // set up for the selected account, then shown
        std::function<bool()> isShown;           // on screen now
        std::function<void(const QString&)> streamStatus;  // the live state as a short text
        // The camera's own start while the page is shown: the page is brought
        // forward and points at its "Start Preview", which alone starts.
        std::function<void()> askForStart;
        // Its "Start Preview" was refused (no link or key, no free space): why, for the page to offer the start again.
        std::function<void(const QString&)> startRefused;
    };

    // The video platform's live screen that "YouTube API" accounts (type 0)
    // start from; wired by main.cpp. No `open`: this build has none.
    struct VideoPlatform {
        std::function<Result<>()> configuration;  // the failure says how to configure the platform
        // Made on first use and shown over the camera screen; its results go to `delegate`.
        std::function<void(YouTubeViewControllerDelegate& delegate)> open;
        std::function<bool()> exists;
        std::function<void(int state)> liveStateDidChange;
        std::function<void()> receivedGoLiveCommandFromRemote;
        // Closes and forgets the screen (after it reported its end).
        std::function<void()> drop;
        // Before a quit: ends or deletes the broadcast, then runs its argument (bounded).
        std::function<void(std::function<void()>)> finishBeforeQuit;
    };

    static constexpr const char* kVideoPlatformNotConfiguredTitle = "YouTube Not Configured";

    LiveControls(Settings& settings, SecretStore& secrets, UIEngine& ui, Scheduler& scheduler,
                 ScreenActivity& activity, MainScreenRemote& remote, Screen& screen, SoundPlayer* sounds,
                 std::function<void()> iTunesUserReviewCheck, WebPage webPage = {}, VideoPlatform videoPlatform = {});

    void setupLiveStreamUI();
    void setupLiveStreamIconButton();
    void liveStreamStartStopAction();
    // Closes the open questions about a stream that has ended, and the one
    // whether to record the stream once a recording has started or the run was stopped.
    void closeQuestionsOfEndedStream();
    // The camera screen's own start (its button, key or the remote).
    void startLiveStreamRecording();
    // "kLiveStreamStartSelected": while the live page is shown, the page
    // starts the stream to the account it was opened for, whatever account is
    // selected since (and says so when that account was removed); for any
    // other poster, as the camera's start.
    void liveStreamStartSelected();
    void liveStopAction();
    // The live session's state: to the video platform's screen while it
    // exists, otherwise handleLiveStateDidChange.
    void liveStateDidChange(int state);
    void handleLiveStateDidChange(int state);
    // The remote's go-live command: the video platform's screen, made on first use.
    void receivedGoLiveCommandFromRemote();
    void connectionStatistics(const ConnectionStatistics& statistics);
    void startWritingToDisk();
    // Before a quit: the video platform's broadcast is ended or deleted first; `done` follows (bounded).
    void finishBroadcastBeforeQuit(std::function<void()> done);
    // The health image follows the next statistics, whatever it showed before.
    void setupHealthStatusCheck();
    // The live button and the status view hidden with the camera controls,
    // and whenever live streaming is off.
    void setControlsHidden(bool hidden);
    void hideLiveStatus() { setLiveStatusText(QString()); }

    bool liveStreamErrorOccurred() const { return m_liveStreamErrorOccurred; }
    // From a start of the stream until its end has been handled, which may
    // come after the session reports the stream down.
    bool streamRuns() const { return m_streamRuns; }
    int64_t healthStatus() const { return m_healthStatus; }
    const QString& liveStreamStatsText() const { return m_liveStreamStatsText; }
    const QString& liveStreamLabelText() const { return m_liveStreamLabelText; }
    const QString& liveStreamHealthImage() const { return m_liveStreamHealthImage; }
    bool liveStatusViewHidden() const { return m_liveStatusViewHidden; }
    const ScreenButtonState& liveStreamIconButton() const { return m_liveStreamIconButton; }
    LiveStreamStatusController& liveStreamOverlay() { return m_liveStreamOverlay; }

    static QString bandwidthToString(uint64_t bitsPerSecond);
    static QString trafficToString(uint64_t bytes);

private:
    void sendStatus(RemoteStatusCode code, int64_t value);
    void sendResponse(RemoteResponseCode code, int64_t value);
    void playSound(int soundId);
    void setLiveStatusText(const QString& text);
    void setLiveStatusTextFading(const QString& text);
    void liveStreamFailed();
    void liveStreamStopped();
    // The camera screen's part once a broadcast of the video platform has
    // ended (completed, or its stream failed).
    void videoPlatformBroadcastEnded();
    // The status area without a stream: no health, "Not Streaming".
    void showNotStreaming();
    // Type 4: the page is asked for (shown on the next turn), or, when it is
    // shown already, asked to start from its own button.
    void openWebPage();
    void tellWebPage(const QString& text);
    // Type 0: the video platform's screen is opened (or says why it cannot be).
    void openYouTubeViewController(std::function<void()> afterOpen = {});
    // Publishes to the account's link and key (steps after the account
    // type); a refusal says why (the user has been told already).
    Result<> startPublishing(const LiveStreamAccount& account);
    // The live page's "Start Preview": to the page's own account.
    void startFromWebPage();
    // A stream whose start records (saving to disk with the combined
    // controls) needs the space a recording needs; a refusal has shown the
    // free-space alert.
    Result<> spaceToRecordTheStream();

    // YouTubeViewControllerDelegate
    void youTubeViewControllerDoneSelected() override;
    Result<> youTubeViewControllerMayCreateEvent() override;
    void youTubeViewControllerDidFinish() override;
    Result<> youTubeViewControllerDidCreateEvent() override;
    void youTubeViewControllerDidGoLive() override;
    void youTubeViewControllerSendResponseToRemote(int64_t code) override;
    void youTubeViewControllerEndSelected() override;
    void dropYouTubeViewController();
    bool youTubeControllerExists() const { return m_videoPlatform.exists && m_videoPlatform.exists(); }
    MainScreenRemote& remote() const { return m_remote; }
    MainScreenSession& liveSession() { return m_screen.liveSession(); }
    void changed() { m_screen.changed(); }

    Settings& m_settings;
    SecretStore& m_secrets;
    UIEngine& m_ui;
    ScreenActivity& m_activity;
    MainScreenRemote& m_remote;
    Screen& m_screen;
    SoundPlayer* m_sounds;  // none: silent
    std::function<void()> m_iTunesUserReviewCheck;
    WebPage m_webPage;
    VideoPlatform m_videoPlatform;
    Scheduler& m_scheduler;
    ScheduledTimer m_openWebPage;  // the page shown on the next turn of the main queue
    // The account the live page was last opened for: its identifier and name.
    QString m_webPageAccount;
    QString m_webPageAccountName;
    ScheduledTimer m_openYouTube;  // the same for the video platform's screen
    ScheduledTimer m_dropYouTube;  // the screen forgotten after the call that reported its end
    LiveStreamStatusController m_liveStreamOverlay;

    bool m_liveStreamErrorOccurred = false;
    bool m_streamRuns = false;
    // The stream of the last publish has been up: its next streaming state is a reconnection.
    bool m_streamHasBeenUp = false;
    bool m_liveStatusViewHidden = true;
    int64_t m_healthStatus = -1;
    uint64_t m_liveStreamUpdateStatsOnRemoteCounter = 0;
    QString m_liveStreamStatsText;
    QString m_liveStreamLabelText;
    QString m_liveStreamHealthImage = QStringLiteral("LiveStatus-NoData");
    ScreenButtonState m_liveStreamIconButton;
    // The stream an open question (stop it, start its recording) is about:
    // renewed when a stream starts or ends, so an older question does nothing.
    LifetimeGuard m_streamQuestionSubject;
    SubjectQuestions m_streamQuestions;
    // The open question whether to record the stream that went up, and the
    // run it was asked in: that ends with a stop, or the press that starts a recording.
    std::weak_ptr<AlertCloser> m_recordTheStreamQuestion;
    LifetimeGuard::Token m_recordTheStreamQuestionRun;
};
