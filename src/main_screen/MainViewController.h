#pragma once
#include "app/MainScreen.h"
#include "app/SettingsSnapshot.h"
#include "main_screen/BasketballControlsHost.h"
#include "main_screen/BoardControlsHost.h"
#include "main_screen/CameraZoomControls.h"
#include "live/LiveStreamNotifications.h"
#include "main_screen/LiveControls.h"
#include "main_screen/MainScreenRemote.h"
#include "main_screen/MainScreenSession.h"
#include "main_screen/PhotoHighlightControls.h"
#include "main_screen/RecordingControls.h"
#include "main_screen/RemoteCodes.h"
#include "main_screen/ScreenActivity.h"
#include "main_screen/ScreenButtonState.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class BleCentral;
class LiveStreamAccount;
class RemoteCommandHandler;
class RemoteScreenPort;
class RemoteSyncPort;
class RemoteToggleController;
class ScoreboardBase;
class ScreenDimmer;
class SBStorage;
class SecretStore;
class Settings;
class TQTimerLabel;
class UIEngine;

// The main camera screen's controller: no widgets here, only state and rules.
// CameraScreenView draws it and forwards input. It makes the live session on
// first use and is the session's delegate (through the session's adapter,
// which calls the report operations below on the GUI thread). The recording
// and the stream have their own controllers: the screen forwards its
// operations to them and answers what they ask of it.
class MainViewController : public QObject, public MainScreen, private RecordingControls::Screen,
                           private LiveControls::Screen, private PhotoHighlightControls::Screen,
                           private CameraZoomControls::Screen, private BoardEditorClient {
    Q_OBJECT
public:
    // The recording's services, and the screen's own.
    struct Services : RecordingControls::Services {
        std::function<QString()> settingsDump;        // the settings dump for support mails
        std::function<bool(const QUrl&)> openUrl;     // the desktop's URL handler
        std::function<void(const QString&)> copyText;  // the clipboard
        std::function<void(const QString& title, const QString& message)> showAlert;
        // The live session, made once from the selected account.
        std::function<std::unique_ptr<MainScreenSession>(const LiveStreamAccount& account)> makeSession;
        MainScreenRemote* remote = nullptr;  // none: nothing linked
        // The remote sync writer; none: no sync answers, camera views or reports (RecordingControls::Services).
        // Button, dimming and link-object steps of the remote; none: the screen's own remote button does them.
        RemoteScreenPort* remoteScreen = nullptr;
        std::function<void(bool shown)> setupExternalScreen;
        std::function<void()> displayHelpScreen;
        std::function<void()> checkForNewRecoveredVideos;
        std::function<void()> showSettings;  // none: not built yet, a toast says so
        std::function<QString()> libraryLocation;  // the folder recordings are saved in
        std::function<void()> showMediaLibrary;    // none: not built, a toast says where the files are
        BoardControlsHost* boardControls = nullptr;  // none: no editor, no panels
        // The partner basketball controls; none: they are not offered and the camera's own controls stay.
        BasketballControlsHost* basketballControls = nullptr;
        PhotoHighlightControls::Services photo;  // the photo album, highlights and sharing
        // The remote link's radio for each switch-on; none: the remote button says it is not built.
        std::function<std::unique_ptr<BleCentral>()> makeRemoteCentral;
        std::function<bool()> bluetoothLeIsSupported;  // an adapter is present
        // The live web page screen of type-4 accounts; no `open`: not built, a toast says so.
        LiveControls::WebPage webPage;
        // The video platform's live screen of type-0 accounts; no `open`: not built, a toast says so.
        LiveControls::VideoPlatform videoPlatform;
    };

    using ButtonState = ScreenButtonState;

    MainViewController(Settings& settings, SBStorage& sb, SecretStore& secrets, UIEngine& ui, Scheduler& scheduler,
                       Services services, QObject* parent = nullptr);
    ~MainViewController() override;

    // MainScreen
    void enteredBackground() override;
    void backgroundTaskEnded() override;
    void resume() override;
    void updateTopbarConstraints() override;
    void turnOffScreenDimming() override;
    void addLiveStreamAccountFromUrl(const QString& link) override;
    void configureAppFromUniversalLink(const QList<QPair<QString, QString>>& queryItems) override;
    // Done once the recording stopped for the quit and any save under way
    // (merge, album transfer) have ended, and the video platform's broadcast
    // was ended or deleted (bounded); at once when there is neither.
    void finishPendingWork(std::function<void()> done) override;
    // The user quit (the window's close, Ctrl+Q): the quit's questions are asked.
    void quitChosenByUser() { m_quitChosenByUser = true; }
    void applicationWillTerminate() override { m_terminating = true; }
    // The title and message of the toast that tells, back from the
    // background, what had to be stopped; none when nothing was lost.
    std::optional<std::pair<QString, QString>> backgroundStopNotice() const;

    // ---- Launch and life cycle
    // The load; the launch step follows on the next turn of the main queue.
    void viewDidLoad();
    void viewDidAppear();
    // Moves an old single account into an empty account list, then puts
    // the selected account into the settings.
    void settingsSetLiveStreamAccounts();
    // The settings were reloaded: the external display and the selected account follow them.
    void settingsReloaded();
    // Each stored setting is applied as it is written (applyStoredSettings).
    // After the settings closed and were reloaded: what is still on its way is
    // applied; true when, with nothing recording or streaming, the recording's
    // output differs from the one `opened` with, so the frame rates are checked
    // and the movie writer rebuilt (rebuildMovieWriterForSettings).
    bool applyClosedSettings(const SettingsSnapshot& opened, bool selectedServiceChanged);
    // Shows the stored settings on the screen and, while nothing records,
    // streams or saves, in the capture and the live controls.
    void applyStoredSettings();
    // "Branding on Pause" as stored now: both records' show-on-pause switches follow
    // it, and what the old setting showed or hid for a while ends (a running pause or
    // stream shows or hides as the new one says). Applied on the settings' close and
    // as the setting is written.
    void brandingOnPauseChanged();
    // The selected account's stream presets, given to the capture again.
    void applyStreamQuality();
    void rebuildMovieWriterForSettings();
    // The button, the stream and the remote show the user's mute, or the pause's over it.
    void showMute();
    // After the basketball set-up link was stored: the board is rebuilt for its
    // style and clock; with nothing running, the capture takes the partner's
    // stream presets and a new movie writer.
    void applyBasketballSetup();
    // The live-settings bit set the remote shows (status 15).
    uint64_t liveStreamStatusMask() const;
    // The live session, made on first use.
    MainScreenSession& liveSession() override;
    bool hasLiveSession() const { return m_session != nullptr; }
    void tqVideoCaptureInitializationComplete();
    bool shouldAutorotate() const;
    // "Show Status Bar" off: the desktop's panels and the window's title bar
    // give way, the camera window filling its screen.
    bool prefersStatusBarHidden() const;
    bool launchIsComplete() const { return m_launchIsComplete; }
    bool justLaunched() const { return m_justLaunched; }
    bool splashShown() const { return m_splashShown; }
    // The view's splash fade finished.
    void splashRemoved();
    bool sidebarControlsHidden() const { return m_sidebarHidden; }
    bool topbarControlsHidden() const { return m_topbarHidden; }
    bool cameraZoomViewHidden() const { return m_cameraZoomHidden; }
    // Hides or shows the camera controls; they stay hidden while the
    // partner basketball controls replace them.
    void setControlViewsHidden(bool hidden);
    // The partner basketball controls in place of the camera controls.
    void showBasketballControls(bool show);
    bool whiteLabelUserInterfaceIsShown() const { return m_whiteLabelUserInterfaceIsShown; }
    bool basketballControlsOffered() const { return m_services.basketballControls != nullptr; }
    // The partner basketball controls once they were shown; none before, or when not offered.
    BasketballControlsHost* basketballControls() const {
        return m_basketballControlsMade ? m_services.basketballControls : nullptr;
    }
    // The basketball set-up link may hide the top bar's settings button; the
    // choice is stored, and Ctrl+, still opens the settings.
    bool settingsButtonHidden() const;
    void setSettingsButtonHidden(bool hidden);
    static constexpr const char* kSettingsButtonHiddenKey = "SettingsSettingsButtonHiddenKey";
    bool topBarAtBottom() const { return m_topBarAtBottom; }

    // ---- Recording (RecordingControls)
    void toggleStartRecordingFromUI() { m_recording.toggleStartRecordingFromUI(); }
    void toggleStartRecording() override { m_recording.toggleStartRecording(); }
    void stopRecord() { m_recording.stopRecord(); }
    void stopRecording() override { m_recording.stopRecording(); }
    void stopRecordingWithStream() override { m_recording.stopRecordingWithStream(); }
    bool recordsWhenStreamFails() const override { return m_whiteLabelUserInterfaceIsShown; }
    void startRecordingWithoutStream() override { m_recording.startRecording(); }
    bool recordsFromStreamStart() const override { return m_whiteLabelUserInterfaceIsShown; }
    void startRecording() { m_recording.startRecording(); }
    void pauseRecording() { m_recording.pauseRecording(); }
    void resumeRecording() { m_recording.resumeRecording(); }
    void setBrandingImagesHidden(bool hidden) override { m_recording.setBrandingImagesHidden(hidden); }
    void hideBrandingForTheStream() override { m_recording.hideBrandingForTheStream(); }
    void brandingStreamEnded() override { m_recording.brandingStreamEnded(); }
    bool freeSpaceIsAvailable() override { return m_recording.freeSpaceIsAvailable(); }
    void startCheckingDiskSpace() { m_recording.startCheckingDiskSpace(); }
    void warningCheckForFreeSpace() { m_recording.warningCheckForFreeSpace(); }
    void movieRecordingFailedWithError(const QString& error) { m_recording.movieRecordingFailedWithError(error); }
    void tqVideoCaptureRecordingCutShort(const RecordingCutShort& report) {
        m_recording.tqVideoCaptureRecordingCutShort(report);
    }
    void tqVideoCaptureMovieWasSaved(bool saved) { m_recording.tqVideoCaptureMovieWasSaved(saved); }
    void tqVideoCaptureSaveProgress(int64_t progress) { m_recording.tqVideoCaptureSaveProgress(progress); }
    void setUserStartedRecordingActionFromVardlo(bool on) { m_recording.setUserStartedRecordingActionFromVardlo(on); }

    // What runs and the live layout it keeps until it has ended.
    const ScreenActivity& activity() const { return m_activity; }
    bool videoRecordingIsActive() const { return m_activity.videoRecordingIsActive(); }
    bool videoRecordingIsPaused() const { return m_activity.videoRecordingIsPaused(); }
    bool liveStreamingIsActive() const { return m_activity.liveStreamingIsActive(); }
    bool isRecordingOrStreaming() const override { return m_activity.isRecordingOrStreaming(); }
    // A recording, or a stream from its start to its end: connecting and
    // waiting for a retry too. Settings locks what such a run keeps.
    bool recordingOrStreamRuns() const { return isRecordingOrStreaming() || m_live.streamRuns(); }
    bool savingVideoToDisk() const { return m_activity.savingVideoToDisk(); }
    double movieWriterDuration() const { return m_activity.movieWriterDuration(); }
    bool brandingShowOnPauseIsActive() const { return m_activity.brandingShowOnPauseIsActive(); }
    // Live streaming on with its own start/stop button beside the record button.
    bool usesSeparateLiveControls() const { return m_activity.usesSeparateLiveControls(); }
    bool pausedGraphicShown() const { return m_recording.pausedGraphicShown(); }
    bool freeSpaceTimerIsRunning() const { return m_recording.freeSpaceTimerIsRunning(); }
    double pauseClipStartTime() const override { return m_recording.pauseClipStartTime(); }
    LifetimeGuard::Token recordingSubject() const override { return m_recording.questionSubject(); }
    bool didStopFromMovieRecordingError() const { return m_recording.didStopFromMovieRecordingError(); }

    // ---- Camera
    // The camera cannot be used: an alert says which and why, and offers the
    // test pattern in its place when testPatternOffered.
    void cameraDidFail(const QString& message, bool testPatternOffered);
    static constexpr const char* kCameraNotAvailableTitle = "Camera Not Available";
    static constexpr const char* kUseTestPatternTitle = "Use Test Pattern";

    // ---- Zoom (CameraZoomControls)
    void toggleCameraZoom(int button) { m_zoom.toggleCameraZoom(button); }
    double pinchBegan() { return m_zoom.pinchBegan(); }
    void pinchChanged(double scale) { m_zoom.pinchChanged(scale); }
    void pinchEnded(double scale) { m_zoom.pinchEnded(scale); }
    void updateZoomSliderValue(double value) { m_zoom.updateZoomSliderValue(value); }
    const CameraZoomControls& zoomControls() const { return m_zoom; }
    void rampToZoomFromRemote(double factor) { m_zoom.rampToZoomFromRemote(factor); }
    // The row of zoom buttons: off in the settings, or hidden with the controls.
    bool zoomButtonsHidden() const { return m_cameraZoomHidden || m_zoom.cameraZoomViewHidden(); }

    // ---- Live streaming (LiveControls)
    void setupLiveStreamUI() {
        // What runs keeps its controls: the new ones are set up once it has ended.
        if (m_activity.layoutIsHeld()) return;
        m_live.setupLiveStreamUI();
        // The partner's controls keep the camera's live button and status under them.
        if (!m_whiteLabelUserInterfaceIsShown) return;
        m_live.setControlsHidden(true);
        changed();
    }
    void setupLiveStreamIconButton() { m_live.setupLiveStreamIconButton(); }
    void liveStreamStartStopAction() { m_live.liveStreamStartStopAction(); }
    void startLiveStreamRecording() override { m_live.startLiveStreamRecording(); }
    void liveStopAction() { m_live.liveStopAction(); }
    void liveStateDidChange(TQLiveStreamState state) { m_live.liveStateDidChange(static_cast<int>(state)); }
    void handleLiveStateDidChange(int state) { m_live.handleLiveStateDidChange(state); }
    void connectionStatistics(const ConnectionStatistics& statistics) { m_live.connectionStatistics(statistics); }
    void startWritingToDisk() { m_live.startWritingToDisk(); }
    bool liveStreamErrorOccurred() const override { return m_live.liveStreamErrorOccurred(); }
    int64_t healthStatus() const { return m_live.healthStatus(); }
    const QString& liveStreamStatsText() const { return m_live.liveStreamStatsText(); }
    const QString& liveStreamLabelText() const { return m_live.liveStreamLabelText(); }
    const QString& liveStreamHealthImage() const { return m_live.liveStreamHealthImage(); }
    bool liveStatusViewHidden() const { return m_live.liveStatusViewHidden(); }
    const QString& recordButtonImage() const { return m_recording.recordButtonImage(); }
    // The status overlay's text and whether it shows or fades out.
    LiveStreamStatusController& liveStreamOverlay() { return m_live.liveStreamOverlay(); }

    static QString bandwidthToString(uint64_t bitsPerSecond) { return LiveControls::bandwidthToString(bitsPerSecond); }
    static QString trafficToString(uint64_t bytes) { return LiveControls::trafficToString(bytes); }

    // The buttons, as the view shows them.
    const ButtonState& startResumeButton() const { return m_recording.startResumeButton(); }
    const ButtonState& stopButton() const { return m_recording.stopButton(); }
    const ButtonState& photoHighlightsButton() const { return m_recording.photoHighlightsButton(); }
    const ButtonState& liveStreamIconButton() const { return m_live.liveStreamIconButton(); }
    const ButtonState& audioButton() const { return m_audioButton; }
    // The user's "Mute Audio": the button's opposite of what it shows, stored; a
    // pause's mute ends with it, as the user took the sound over.
    void toggleAudio();

    // ---- Board editor and control panels (MainViewControllerBoard.cpp)
    // Opens the editor at the board, starting from the game clock's current time.
    void showEditScoreboardSettings();
    void boardEditorDidSelectDone(bool redraw, bool updateDisplay) override;
    void boardEditorStyleDidChange() override;
    void boardEditorDidSelectCancel() override;
    // A true places the panel when the store and the style call for it; otherwise a
    // panel of that kind that is shown goes.
    void showGameClockControls(bool show);
    void showHockeyControls(bool show);
    void showNineBallControls(bool show);
    // Stops the board's game clock where it stands (never back to its full length)
    // when it shows one; with hide its panel goes too.
    void stopGameClockTimer(bool hide);
    // The board of the live session; none before the capture made one.
    ScoreboardBase* scoreboard() const;
    // Where the board shows on the camera picture; empty while no board is shown.
    QRectF boardArea() const;

    // ---- Remote (MainViewControllerRemote.cpp)
    // What the screen does with the remote's link events, commands and
    // requests: the delegate of the link object. Made on first use.
    RemoteCommandHandler& remoteCommands();

    // ---- Top-bar and photo buttons
    void showSettings();
    void showMediaLibrary();
    void toggleRemote();

    // ---- Remote button and dimming (RemoteToggleController, ScreenDimmer)
    RemoteToggleController& remoteToggle() { return *m_remoteToggle; }
    const ButtonState& bluetoothButton() const;
    ScreenDimmer& screenDimmer() { return *m_dimmer; }
    bool screenDimmingIsOn() const;
    void scheduleScreenDimming();
    // The board button: shows or hides the board in the picture.
    void toggleScoreboard();
    void setScoreboardHidden(bool hidden);
    const ButtonState& showScoreboardButton() const { return m_showScoreboardButton; }
    void switchCamera();

    // ---- Photo button, photos and highlights (PhotoHighlightControls)
    void setupTopButton() { m_photo.setupTopButton(); }
    void toggleTakePhotoTopButton() { m_photo.toggleTakePhotoTopButton(); }
    // A GestureOption number: the photo button's long press, two- and three-finger taps.
    void handleGestureOption(int option) { m_photo.handleGestureOption(option); }
    // What the photo button does on a click and on a long press, with its key.
    QString photoButtonToolTip() const;
    // What a click on the photo button does.
    GestureOption photoButtonSingleTap() const;
    void handleLongPressOnButton();
    void handleTwoFingerTap();
    void handleThreeFingerTap();
    void takePhotoFromVideo() { m_photo.takePhotoFromVideo(); }
    void captureHighlightClip() { m_photo.captureHighlightClip(); }
    // True when a clip was noted or queued (the remote then hears of it).
    bool captureHighlight(double seconds, bool fromRemote) { return m_photo.captureHighlight(seconds, fromRemote); }
    void setHighlightClipDuration(int button) { m_photo.setHighlightClipDuration(button); }
    void cancelHighlightPrompt() { m_photo.cancelHighlightPrompt(); }
    bool clipDurationPromptShown() const { return m_photo.clipDurationPromptShown(); }
    QStringList clipDurationTitles() const { return m_photo.setHighlightsPromptForUserButtons(); }

    // ---- Gestures on the picture (MainViewControllerGestures.cpp). Points are
    // in the screen's coordinates; `screenWidth` splits it into the away
    // (left) and home (right) halves.
    // Where a tap changes the score: the board's rectangle widened above and
    // below; empty while no board is shown.
    QRectF boardTapArea() const;
    static constexpr double kBoardTapMargin = 20;
    void handleSingleTap(QPointF point);
    void handleSwipeUp(QPointF point, double screenWidth);
    void handleSwipeDown(QPointF point, double screenWidth);
    void handleSwipeLeft();
    void handleSwipeRight();
    // On the board: its editor; on the photo button: its long-press option;
    // elsewhere: the focus and exposure lock at that point.
    void handleLongPress(QPointF point, bool onPhotoButton);
    // A negative score is ignored.
    void setHomeScore(int64_t score);
    void setAwayScore(int64_t score);
    // The camera's lock state changed (its text, "Auto Enabled" when nothing is locked).
    void focusModeHasChanged(const QString& lockStatus);
    const QString& cameraButtonImage() const { return m_cameraButtonImage; }

    // The support e-mail: plain-text body, opened as a mailto: link; when no
    // mail program takes it, the report is copied to the clipboard instead.
    QString supportMailBody() const;
    void sendSupportMail();
    static QString supportAddress() { return QStringLiteral("support@vardlo.app"); }

    // Texts of the screen's alerts and toasts.
    static constexpr const char* kLiveStreamStartSelected = ::kLiveStreamStartSelected;
    static constexpr const char* kLiveStreamStopSelected = ::kLiveStreamStopSelected;
    static constexpr double kStartDelayWithSound = RecordingControls::kStartDelayWithSound;
    static constexpr double kStartDelay = RecordingControls::kStartDelay;
    static constexpr double kFreeSpaceCheckSeconds = RecordingControls::kFreeSpaceCheckSeconds;

signals:
    void topBarPlacementChanged(bool atBottom);
    // The board may have moved on the picture: the panels make way for it.
    void boardPlacementChanged();
    // An account link, its text as received.
    void accountLinkReceived(const QString& link);
    void universalLinkReceived(const QList<QPair<QString, QString>>& queryItems);
    // Anything the view draws changed.
    void controlsChanged();
    // A recording or a stream started, or the last of them ended
    // (recordingOrStreamRuns(); the desktop keeps the screen and the machine
    // awake meanwhile).
    void recordingOrStreamingChanged(bool running);
    // The control views change inside a short cross-dissolve.
    void controlViewsVisibilityChanged();
    // The view fades the splash out and then calls splashRemoved().
    void splashRemovalRequested();
    // The status overlay: a text shown at once (null: hidden), or shown and faded out.
    void liveStatusRequested(const QString& text, bool fadeOut);
    // A photo was taken: the view flashes white.
    void flashRequested();

private:
    void initializeController();
    // From the load on, the screen applies the settings as they are written.
    void followStoredSettings();
    // The capture's and the live controls' part, deferred while something runs.
    void applyCapturedSettings();
    void makeRemoteToggleAndDimmer();
    void setupUserInterfaceEngine();
    void launchStep();
    // The panels the stored board calls for, in the order that leaves the right one shown.
    void placeBoardPanels(bool gameClockControls);
    // After the editor's Done: the board's game clock as the editor left it.
    void applyEditedGameClock(TQTimerLabel& clock, bool boardHasGameClock);
    static Services withBoardHooks(Services services, MainViewController* screen);
    void removeVardloSplashScreen();
    // The partner basketball controls' first show: made, given the board, and
    // what their load changed in the board style or the streaming switch rebuilt.
    void makeBasketballControls(BasketballControlsHost& host);
    void handBoardToBasketballControls();
    // RecordingControls::Screen
    void hideLiveStatus() override { m_live.hideLiveStatus(); }
    void showAudioControl() override;
    void setMutedForPause(bool muted) override;
    bool gameClockIsRunning() const override;
    void toggleGameClock() override;
    // LiveControls::Screen
    bool userStartedRecordingActionFromVardlo() const override {
        return m_recording.userStartedRecordingActionFromVardlo();
    }
    void setRecordButtonImage(const QString& image) override { m_recording.setRecordButtonImage(image); }
    void setStartResumeImage(const QString& image) override { m_recording.setStartResumeImage(image); }
    void setStartResumeEnabled(bool enabled) override { m_recording.setStartResumeEnabled(enabled); }
    void setStopEnabled(bool enabled) override { m_recording.setStopEnabled(enabled); }
    void showLiveStatus(const QString& text, bool fadeOut) override { emit liveStatusRequested(text, fadeOut); }
    // PhotoHighlightControls::Screen
    void flashEffect() override { emit flashRequested(); }

    void sendStatus(RemoteStatusCode code, int64_t value);
    void changed() override;
    bool saveIsPending() const;
    // A save has ended: whoever waits for pending work may go on.
    void pendingSaveEnded() override;
    MainScreenRemote& remote() const;

    Settings& m_settings;
    SBStorage& m_sb;
    SecretStore& m_secrets;
    UIEngine& m_ui;
    Scheduler& m_scheduler;
    Services m_services;
    std::unique_ptr<MainScreenSession> m_session;
    std::vector<NotificationObservation> m_observers;
    ScreenActivity m_activity;
    RecordingControls m_recording;
    LiveControls m_live;
    PhotoHighlightControls m_photo;
    CameraZoomControls m_zoom;
    std::unique_ptr<RemoteToggleController> m_remoteToggle;
    std::unique_ptr<ScreenDimmer> m_dimmer;

    ScheduledTimer m_launchStep;
    std::unique_ptr<RemoteCommandHandler> m_remoteCommands;

    bool m_topBarAtBottom = false;
    bool m_launchIsComplete = false;
    bool m_justLaunched = false;
    bool m_splashShown = false;
    bool m_sidebarHidden = true;
    bool m_topbarHidden = false;
    bool m_cameraZoomHidden = false;
    bool m_whiteLabelUserInterfaceIsShown = false;
    std::optional<BasketballCameraStatus> m_reportedCameraStatus;  // last told to the basketball controls
    // The game clock's time as stored when the board editor opened; none while it is
    // closed or for a board without a game clock.
    std::optional<double> m_gameClockAtEditorOpening;
    bool m_basketballControlsMade = false;
    // The stream was stopped by going to the background (or to sleep); cleared on the way back.
    bool m_streamStoppedForBackground = false;
    bool m_quitWaitsForSave = false;
    bool m_quitChosenByUser = false;
    bool m_terminating = false;  // the program quits: a partner game ends with it
    std::vector<std::function<void()>> m_pendingWorkDone;
    bool m_capturesPausedForBackground = false;
    bool m_reportedRecordingOrStreaming = false;
    SettingsSnapshot m_shownSettings;     // what the screen shows
    SettingsSnapshot m_capturedSettings;  // what the capture and the live controls were set up with
    bool m_storedSettingsPending = false;
    bool m_capturedSettingsDeferred = false;

    QString m_cameraButtonImage = QStringLiteral("Topbar-Camera");
    ButtonState m_audioButton;
    bool m_mutedForPause = false;  // a paused live recording mutes the sound over the user's mute
    ButtonState m_showScoreboardButton;  // selected: the board is hidden
};
