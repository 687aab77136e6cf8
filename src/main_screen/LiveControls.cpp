#include "main_screen/LiveControls.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "main_screen/MainScreenRemote.h"
#include "main_screen/MainScreenSession.h"
#include "main_screen/ScreenActivity.h"
#include "main_screen/SoundPlayer.h"
#include "main_screen/UIEngine.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QLabel>
#include <utility>

namespace {
constexpr double kConnectionIssueToastSeconds = 30;

bool streamIsUnderway(TQLiveStreamState state) {
    return state == TQLiveStreamState::Connecting || state == TQLiveStreamState::Streaming ||
           state == TQLiveStreamState::Reconnecting;
}
constexpr const char* kConnectionIssueTitle = "Live Stream Connection Issue";
}  // namespace

LiveControls::LiveControls(Settings& settings, SecretStore& secrets, UIEngine& ui, Scheduler& scheduler,
                           ScreenActivity& activity, MainScreenRemote& remote, Screen& screen,
                           SoundPlayer* sounds, std::function<void()> iTunesUserReviewCheck, WebPage webPage,
                           VideoPlatform videoPlatform)
    : m_settings(settings),
      m_secrets(secrets),
      m_ui(ui),
      m_activity(activity),
      m_remote(remote),
      m_screen(screen),
      m_sounds(sounds),
      m_iTunesUserReviewCheck(std::move(iTunesUserReviewCheck)),
      m_webPage(std::move(webPage)),
      m_videoPlatform(std::move(videoPlatform)),
      m_scheduler(scheduler),
      m_liveStreamOverlay(scheduler) {
    m_liveStreamIconButton.hidden = true;
}

// ---- Controls

void LiveControls::setupLiveStreamUI() {
    const LiveLayout layout = m_activity.layout();
    const bool liveOn = layout.liveOn;
    m_liveStreamIconButton.hidden = !liveOn;
    m_liveStatusViewHidden = !liveOn;
    m_liveStreamLabelText = LiveStreamAccount::selectedAcountName(m_settings.defaults(), m_secrets);
    const bool videoPlatform = layout.accountType == static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI);
    m_screen.setRecordButtonImage(
        liveOn && videoPlatform && !layout.separateControls()
            ? QStringLiteral("Sidebar-Setup")
            : QStringLiteral("Sidebar-Record"));
    setupLiveStreamIconButton();
    changed();
}

void LiveControls::setupLiveStreamIconButton() {
    if (m_activity.usesSeparateLiveControls()) {
        const bool videoPlatform =
            m_settings.liveStreamAccount().type == static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI);
        m_liveStreamIconButton.darkensWhenTouched = true;
        m_liveStreamIconButton.image = videoPlatform ? "Sidebar-LiveSetup" : "Sidebar-LiveStart";
        m_liveStreamIconButton.selectedImage = QStringLiteral("Sidebar-LiveStop");
        m_screen.setRecordButtonImage(QStringLiteral("Sidebar-StartRecord"));
    } else {
        // An on-air indicator rather than a button.
        m_liveStreamIconButton.darkensWhenTouched = false;
        m_liveStreamIconButton.image = QStringLiteral("Sidebar-LiveBlue");
        m_liveStreamIconButton.selectedImage = QStringLiteral("Sidebar-LiveRed");
    }
    changed();
}

void LiveControls::setControlsHidden(bool hidden) {
    m_liveStreamIconButton.hidden = hidden || !m_activity.liveStreamEnabled();
    m_liveStatusViewHidden = hidden || !m_activity.liveStreamEnabled();
}

void LiveControls::liveStreamStartStopAction() {
    if (!m_activity.usesSeparateLiveControls()) return;
    if (!m_liveStreamIconButton.selected) {
        startLiveStreamRecording();
        return;
    }
    if (m_settings.showStopConfirmation()) {
        TQAlert::displayAlert(QStringLiteral("Stop Live Streaming?"),
                              QStringLiteral("Are you sure you want to stop Live Streaming?"), QStringLiteral("Yes"),
                              QStringLiteral("No"), [this, subject = m_streamQuestionSubject.token()](bool yes) {
                                  // A stream that ended meanwhile (and any started since) is not stopped.
                                  if (yes && !subject.expired()) liveStopAction();
                              },
                              m_streamQuestions.ask(m_streamQuestionSubject));
    } else {
        liveStopAction();
    }
}

void LiveControls::closeQuestionsOfEndedStream() {
    m_streamQuestions.closeEnded();
    // Whether to record the stream is no question once a recording has
    // started (or waits for its start) by whichever button, key or remote, or
    // once the run was stopped.
    const std::shared_ptr<AlertCloser> question = m_recordTheStreamQuestion.lock();
    if (question && (m_recordTheStreamQuestionRun.expired() || m_activity.videoRecordingIsActive() ||
                     m_activity.videoRecordingIsPaused()))
        question->close();
}

// ---- Start and stop

void LiveControls::startLiveStreamRecording() {
    m_streamQuestionSubject = LifetimeGuard();
    m_liveStreamUpdateStatsOnRemoteCounter = 0;
    const LiveStreamAccount& account = m_settings.liveStreamAccount();
    if (account.type == static_cast<int64_t>(LiveStreamServiceType::Facebook)) {
        // Only the page's "Start Preview" starts: the user signs in and checks the page first.
        openWebPage();
        return;
    }
    if (account.type == static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI)) {
        // The stream starts later, when that screen has made its broadcast.
        openYouTubeViewController();
        return;
    }
    (void)startPublishing(account);  // a refusal has told the user
}

Result<> LiveControls::startPublishing(const LiveStreamAccount& account) {
    if (account.streamLink().isEmpty() || account.key.isEmpty()) {
        const QString message =
            QStringLiteral("Make sure your Live Stream settings (Stream Link and Stream Key) are set correctly.");
        TQAlert::makeOkToast(message, QStringLiteral("Configuration Error"), 10);
        return Result<>::failure(message);
    }
    const TQLiveStreamInfo info = TQLiveStreamInfo::fromAccount(account);
    if (const Result<> space = spaceToRecordTheStream(); !space) return space;
    m_activity.holdLayout(account.type);
    m_streamRuns = true;
    m_streamHasBeenUp = false;
    liveSession().startLive(info);
    playSound(SoundPlayer::kBeginSound);
    return Result<>::success();
}

Result<> LiveControls::spaceToRecordTheStream() {
    // With separate controls the stream writes nothing: its recording is the record button's, checked there.
    if (m_activity.streamStartRecords() && !m_screen.freeSpaceIsAvailable())
        return Result<>::failure(QStringLiteral("Not enough free space to record the stream. Delete files you no "
                                                "longer need, or empty the trash, then start again."));
    return Result<>::success();
}

void LiveControls::liveStreamStartSelected() {
    const bool pageAccount =
        m_settings.liveStreamAccount().type == static_cast<int64_t>(LiveStreamServiceType::Facebook);
    if ((pageAccount || !m_webPageAccount.isEmpty()) && m_webPage.isShown && m_webPage.isShown()) {
        startFromWebPage();
        return;
    }
    // The poster may have just made and selected the account it starts (the
    // basketball controls do): the label names the account the stream goes to.
    m_liveStreamLabelText = LiveStreamAccount::selectedAcountName(m_settings.defaults(), m_secrets);
    startLiveStreamRecording();
}

void LiveControls::startFromWebPage() {
    // The page signed in and set up its own account's stream: a start from it,
    // the next one too, goes there whatever account is selected since.
    const std::optional<LiveStreamAccount> account =
        m_webPageAccount.isEmpty()
            ? std::optional<LiveStreamAccount>(m_settings.liveStreamAccount())
            : LiveStreamAccount::storedAccountWithIdentifier(m_webPageAccount, m_settings.defaults(), m_secrets);
    if (!account) {
        if (m_webPage.startRefused)
            m_webPage.startRefused(
                QStringLiteral("The live stream account \"%1\" that this page was opened for is no longer in your "
                               "accounts, so nothing was started. Close this page and start again from the camera "
                               "screen.")
                    .arg(m_webPageAccountName));
        return;
    }
    m_liveStreamLabelText = account->name;
    m_liveStreamUpdateStatsOnRemoteCounter = 0;
    // The page waits at "Preview Starting..." for a state that a refused start never brings.
    if (const Result<> started = startPublishing(*account); !started && m_webPage.startRefused)
        m_webPage.startRefused(started.errorText());
}

void LiveControls::openWebPage() {
    if (m_webPage.isShown && m_webPage.isShown()) {
        if (m_webPage.askForStart) m_webPage.askForStart();
        return;
    }
    if (!m_webPage.open) {
        TQAlert::makeOkToast(QStringLiteral("A %1 account goes live from its own web page, and this build of Vardlo "
                                            "has no web page screen (it was built without Qt WebEngine). Use an "
                                            "account with a stream link and key (for example an \"Other\" account).")
                                 .arg(LiveStreamAccount::serviceTypeName(m_settings.liveStreamAccount().type)),
                             QStringLiteral("Not Available in This Build"), 10);
        return;
    }
    // The page starts its streams to this account, whatever is selected later.
    m_webPageAccount = m_settings.liveStreamAccount().identifier;
    m_webPageAccountName = m_settings.liveStreamAccount().name;
    // Presented on the next turn of the main queue, never inside the tap or post that asked.
    m_openWebPage = ScheduledTimer(m_scheduler, m_scheduler.after(0, [this] {
        m_openWebPage.release();
        m_webPage.open();
    }));
}

// ---- The video platform's live screen (type 0)

void LiveControls::openYouTubeViewController(std::function<void()> afterOpen) {
    if (!m_videoPlatform.open) {
        TQAlert::makeOkToast(QStringLiteral("This build of Vardlo has no YouTube live screen. Use an account with a "
                                            "stream link and key (for example an \"Other\" account)."),
                             QStringLiteral("Not Available in This Build"), 10);
        return;
    }
    if (m_videoPlatform.configuration) {
        if (const Result<> configured = m_videoPlatform.configuration(); !configured) {
            TQAlert::makeOkToast(configured.errorText(), QString::fromLatin1(kVideoPlatformNotConfiguredTitle), 20);
            return;
        }
    }
    // Presented on the next turn of the main queue, never inside the tap or command that asked.
    m_openYouTube = ScheduledTimer(m_scheduler, m_scheduler.after(0, [this, afterOpen = std::move(afterOpen)] {
        m_openYouTube.release();
        m_videoPlatform.open(*this);
        if (afterOpen) afterOpen();
    }));
    sendResponse(RemoteResponseCode::EventScreenOpened, 0);
}

void LiveControls::receivedGoLiveCommandFromRemote() {
    // Only a video platform account has an event screen to take live.
    if (m_settings.liveStreamAccount().type != static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI)) return;
    if (!youTubeControllerExists()) {
        // The command reaches the screen once it is made.
        openYouTubeViewController([this] {
            if (m_videoPlatform.receivedGoLiveCommandFromRemote) m_videoPlatform.receivedGoLiveCommandFromRemote();
        });
        return;
    }
    if (m_videoPlatform.receivedGoLiveCommandFromRemote) m_videoPlatform.receivedGoLiveCommandFromRemote();
}

void LiveControls::liveStateDidChange(int state) {
    // A screen that has reported its end is only waiting to be dropped: the
    // states are the camera screen's again.
    if (youTubeControllerExists() && !m_dropYouTube.isActive() && m_videoPlatform.liveStateDidChange) {
        m_videoPlatform.liveStateDidChange(state);
        // The screen deletes the broadcast of a failed stream and stays to say
        // so; the camera screen ends its part as for a completed broadcast.
        if (state == static_cast<int>(TQLiveStreamState::Failed) ||
            state == static_cast<int>(TQLiveStreamState::Error)) {
            videoPlatformBroadcastEnded();
            changed();
        }
        return;
    }
    handleLiveStateDidChange(state);
}

void LiveControls::youTubeViewControllerDoneSelected() {
    sendResponse(RemoteResponseCode::EventScreenClosed, 0);
    // The broadcast this stream fed is gone: the stream stops with it.
    if (const MainScreenSession* session = m_activity.session(); session && streamIsUnderway(session->liveState()))
        liveStopAction();
    dropYouTubeViewController();
}

void LiveControls::youTubeViewControllerDidFinish() {
    if (m_activity.usesSeparateLiveControls()) sendResponse(RemoteResponseCode::LiveStoppedAsRequested, 0);
    videoPlatformBroadcastEnded();
    dropYouTubeViewController();
    if (m_iTunesUserReviewCheck) m_iTunesUserReviewCheck();
    changed();
}

void LiveControls::videoPlatformBroadcastEnded() {
    if (!m_activity.usesSeparateLiveControls()) {
        m_screen.setStartResumeEnabled(true);
        m_screen.setStopEnabled(false);
        // The recording went with the broadcast: it ends and is saved with it,
        // however short it is (the save says so when no picture reached it).
        if (m_activity.videoRecordingIsActive() || m_activity.videoRecordingIsPaused())
            m_screen.stopRecordingWithStream();
    }
    // The timer counted the broadcast's time when nothing was recorded.
    if (!m_activity.videoRecordingIsActive() && !m_activity.videoRecordingIsPaused()) m_ui.stopTimerLabel();
    m_liveStreamIconButton.selected = false;
    showNotStreaming();
    m_liveStreamLabelText = QStringLiteral("Stream");
    m_streamRuns = false;
}

void LiveControls::dropYouTubeViewController() {
    // Never inside the screen's own call.
    m_dropYouTube = ScheduledTimer(m_scheduler, m_scheduler.after(0, [this] {
        m_dropYouTube.release();
        if (m_videoPlatform.drop) m_videoPlatform.drop();
    }));
}

void LiveControls::finishBroadcastBeforeQuit(std::function<void()> done) {
    if (m_videoPlatform.finishBeforeQuit) m_videoPlatform.finishBeforeQuit(std::move(done));
    else done();
}

Result<> LiveControls::youTubeViewControllerMayCreateEvent() {
    return spaceToRecordTheStream();
}

Result<> LiveControls::youTubeViewControllerDidCreateEvent() {
    // A refusal ends the broadcast's set-up on the platform's screen.
    return startPublishing(m_settings.liveStreamAccount());
}

void LiveControls::youTubeViewControllerDidGoLive() {
    const bool saving = m_activity.savingVideoToDisk();
    m_liveStreamIconButton.selected = true;
    m_liveStreamIconButton.enabled = true;
    if (m_activity.usesSeparateLiveControls()) {
        sendResponse(RemoteResponseCode::LiveStarted, 0);
    } else {
        m_screen.setStartResumeEnabled(saving);
        m_screen.setStopEnabled(true);
        if (saving) m_screen.setStartResumeImage(QStringLiteral("Sidebar-Record"));
        startWritingToDisk();
        sendStatus(RemoteStatusCode::LiveState, int64_t(m_screen.userStartedRecordingActionFromVardlo()
                                                            ? RemoteLiveState::StreamingStartedOnCamera
                                                            : RemoteLiveState::StreamingStartedByRemote));
    }
    setupHealthStatusCheck();
    changed();
}

void LiveControls::setupHealthStatusCheck() {
    m_healthStatus = -1;  // the first statistics always set the health image
}

void LiveControls::youTubeViewControllerSendResponseToRemote(int64_t code) {
    if (remote().remoteResponseExpected()) sendResponse(RemoteResponseCode::LiveStarted, 1);
    else sendStatus(RemoteStatusCode::LiveState, code);
}

void LiveControls::youTubeViewControllerEndSelected() { liveStopAction(); }

void LiveControls::tellWebPage(const QString& text) {
    // The account the stream started with, whatever is selected meanwhile.
    if (m_webPage.streamStatus &&
        m_activity.layout().accountType == static_cast<int64_t>(LiveStreamServiceType::Facebook))
        m_webPage.streamStatus(text);
}

void LiveControls::liveStopAction() {
    m_streamQuestionSubject = LifetimeGuard();
    if (const MainScreenSession* session = m_activity.session();
        session && session->liveState() != TQLiveStreamState::Streaming) {
        setLiveStatusText(QString());
        m_liveStreamIconButton.selected = false;
        if (m_activity.usesSeparateLiveControls()) m_screen.setStartResumeEnabled(true);
        // A stream that is not up may report no stopped state: it has ended here.
        if (!streamIsUnderway(session->liveState())) m_streamRuns = false;
    }
    // The stream goes first: the pause's mute and branding cover it to its end.
    liveSession().stopLive();
    m_screen.setBrandingImagesHidden(true);
    changed();
}

// ---- States

void LiveControls::handleLiveStateDidChange(int state) {
    if (state <= 0 || state > static_cast<int>(TQLiveStreamState::AuthenticationError)) return;
    const bool separate = m_activity.usesSeparateLiveControls();
    const bool saving = m_activity.savingVideoToDisk();
    const auto liveState = static_cast<TQLiveStreamState>(state);
    const bool ended = !streamIsUnderway(liveState);
    if (!ended) m_streamRuns = true;
    switch (liveState) {
    case TQLiveStreamState::Connecting:
        m_screen.setStartResumeEnabled(false);
        if (separate) m_liveStreamIconButton.enabled = false;
        setLiveStatusText(QStringLiteral("Connecting..."));
        // A game's recording starts with the game: a stream that takes its
        // retries to connect (or never does) does not hold it back.
        if (saving && !separate && m_screen.recordsFromStreamStart() && !m_activity.videoRecordingIsActive() &&
            !m_activity.videoRecordingIsPaused())
            m_screen.startRecordingWithoutStream();
        break;
    case TQLiveStreamState::Streaming: {
        // Up again after a drop: the run goes on as the user left it (a pause
        // with its mute and branding, a recording, nothing recorded), and the
        // record button takes back only what the retry took from it.
        const bool reconnected = std::exchange(m_streamHasBeenUp, true);
        m_liveStreamIconButton.selected = true;
        m_liveStreamIconButton.enabled = true;
        if (separate) {
            m_screen.setStartResumeEnabled(true);
        } else {
            if (m_activity.brandingShowOnPauseIsActive() && !saving) {
                if (!reconnected) {
                    m_screen.hideBrandingForTheStream();
                    m_screen.setStartResumeImage(QStringLiteral("Sidebar-BrandingShow"));
                }
                m_screen.setStartResumeEnabled(true);
            } else {
                m_screen.setStartResumeEnabled(saving);
            }
            m_screen.setStopEnabled(true);
        }
        m_liveStreamErrorOccurred = false;
        if (!reconnected) startWritingToDisk();
        if (separate && !m_activity.videoRecordingIsPaused()) m_screen.hideBrandingForTheStream();
        setupHealthStatusCheck();
        if (separate) {
            sendResponse(
                remote().remoteResponseExpected() ? RemoteResponseCode::LiveStarted : RemoteResponseCode::LiveIsOn, 0);
        } else {
            sendStatus(RemoteStatusCode::LiveState, int64_t(m_screen.userStartedRecordingActionFromVardlo()
                                                                ? RemoteLiveState::StreamingStartedOnCamera
                                                                : RemoteLiveState::StreamingStartedByRemote));
        }
        setLiveStatusTextFading(QStringLiteral("Connected"));
        tellWebPage(QStringLiteral("Streaming..."));
        break;
    }
    case TQLiveStreamState::AuthenticationError:
        TQAlert::makeOkToast(QStringLiteral("Either your username/password credentials are incorrect or you are "
                                            "using the wrong Authentication Type. Verify your Live Stream settings "
                                            "are correct."),
                             QStringLiteral("Authentication Error"), 20);
        liveStreamStopped();
        break;
    case TQLiveStreamState::Stopped:
        liveStreamStopped();
        break;
    case TQLiveStreamState::Reconnecting:
        m_screen.setStartResumeEnabled(false);
        if (separate) {
            m_liveStreamIconButton.selected = true;
            m_liveStreamIconButton.enabled = true;
        } else {
            m_screen.setStopEnabled(true);
        }
        setLiveStatusText(saving && m_activity.isRecordingOrStreaming() ? QStringLiteral("Reconnecting but still\nRecording to Disk...")
                                                             : QStringLiteral("Reconnecting..."));
        if (remote().remoteResponseExpected()) {
            sendResponse(RemoteResponseCode::LiveReconnecting, 0);
            remote().setRemoteResponseExpected(true);  // the request still waits for the outcome
        }
        break;
    case TQLiveStreamState::Error:
    case TQLiveStreamState::Failed:
        liveStreamFailed();
        tellWebPage(QStringLiteral("Error"));
        break;
    case TQLiveStreamState::None:
        break;
    }
    // Its end handled as it started: the controls may take a new layout.
    if (ended) m_streamRuns = false;
    changed();
}

void LiveControls::liveStreamStopped() {
    m_streamQuestionSubject = LifetimeGuard();
    const bool separate = m_activity.usesSeparateLiveControls();
    m_liveStreamIconButton.selected = false;
    showNotStreaming();
    m_screen.brandingStreamEnded();
    m_screen.setStartResumeEnabled(true);
    // After a failure the recording goes on without its stream until the user
    // stops it; otherwise it ends with the stream, however short it is.
    const bool recording = m_activity.videoRecordingIsActive() || m_activity.videoRecordingIsPaused();
    const bool recordingGoesOn = m_liveStreamErrorOccurred && m_activity.savingVideoToDisk() && recording;
    if (!recordingGoesOn && !separate) {
        // Streaming only, the record button and the timer were the stream's.
        if (recording || !m_activity.savingVideoToDisk()) m_screen.stopRecordingWithStream();
        m_screen.setStopEnabled(false);
        if (m_iTunesUserReviewCheck) m_iTunesUserReviewCheck();
    }
    if (separate)
        sendResponse(remote().remoteResponseExpected() ? RemoteResponseCode::LiveStoppedAsRequested
                                                       : RemoteResponseCode::LiveStoppedWithoutRequest,
                     0);
    setLiveStatusTextFading(QStringLiteral("Stopped"));
    tellWebPage(QStringLiteral("Stopped"));
}

void LiveControls::showNotStreaming() {
    m_liveStreamHealthImage = QStringLiteral("LiveStatus-NoData");
    m_liveStreamStatsText = QStringLiteral("Not Streaming");
    if (QLabel* label = m_ui.liveStreamStatsLabel()) label->setText(m_liveStreamStatsText);
}

void LiveControls::liveStreamFailed() {
    m_streamQuestionSubject = LifetimeGuard();
    const bool separate = m_activity.usesSeparateLiveControls();
    // The session's own alert already says why; a toast blaming the data
    // connection would contradict it.
    const bool explained = liveSession().liveFailureExplained();
    m_liveStreamErrorOccurred = true;
    // No stopped state follows the last try: the figures of the lost stream go
    // now, and the indicator no longer says it is on air.
    showNotStreaming();
    m_liveStreamIconButton.selected = false;
    m_screen.brandingStreamEnded();
    if (m_activity.savingVideoToDisk() || separate) {
        liveStopAction();
        QString message = QStringLiteral(
            "Not able to Live Stream. Verify you have a data connection sufficient for Streaming and your settings are "
            "correct.");
        if (!m_activity.isRecordingOrStreaming() && !separate && m_screen.recordsWhenStreamFails())
            m_screen.startRecordingWithoutStream();
        if (m_activity.isRecordingOrStreaming()) {
            message += QStringLiteral("\n\nNOTE: Video Recording will continue until stopped.");
        } else {
            m_screen.setStartResumeEnabled(true);
            m_screen.setStopEnabled(false);
            if (!separate)
                message += QStringLiteral("\n\nNOTE: Video Recording was not started. Consider turning off Live "
                                          "Streaming or using the 'Separate Start/Stop Buttons' setting.");
        }
        if (!explained)
            TQAlert::makeOkToast(message, QString::fromLatin1(kConnectionIssueTitle), kConnectionIssueToastSeconds);
    } else {
        m_screen.setStartResumeEnabled(true);
        m_screen.setStopEnabled(false);
        m_screen.stopRecording();
        if (!explained)
            TQAlert::makeOkToast(QStringLiteral("Check Live Stream Settings and verify you have a data connection "
                                                "sufficient for Streaming."),
                                 QString::fromLatin1(kConnectionIssueTitle), kConnectionIssueToastSeconds);
    }
    if (remote().remoteResponseExpected()) sendResponse(RemoteResponseCode::LiveStarted, 1);
    else sendStatus(RemoteStatusCode::LiveState, int64_t(RemoteLiveState::Failed));
    setLiveStatusTextFading(QStringLiteral("Problem Connecting"));
}

// ---- Recording with a stream

void LiveControls::startWritingToDisk() {
    const bool saving = m_activity.savingVideoToDisk();
    if (remote().isConnectedToRemote() && !m_screen.userStartedRecordingActionFromVardlo()) {
        if (!saving) m_ui.startTimerLabel();
        return;
    }
    if (!saving) {
        // The timer counts the stream's time.
        m_ui.startTimerLabel();
        return;
    }
    if (m_activity.usesSeparateLiveControls()) return;
    // A recording that already runs, or is paused, goes on as it is: the
    // record button would pause or resume it.
    if (m_activity.videoRecordingIsActive() || m_activity.videoRecordingIsPaused()) return;
    // As chosen when the run started, whatever is stored meanwhile.
    switch (m_activity.layout().savingState) {
    case LiveStreamSavingState::Prompt: {
        const std::shared_ptr<AlertCloser> question = m_streamQuestions.ask(m_streamQuestionSubject);
        m_recordTheStreamQuestion = question;
        m_recordTheStreamQuestionRun = m_screen.recordingSubject();
        AlertRequest request;
        request.title = QStringLiteral("Live Streaming Has Started");
        request.message = QStringLiteral(
            "Do you now want to start recording (saving) to your device or would you prefer to wait?\n\n NOTE: You "
            "can change this choice in the Live Stream Settings area.");
        request.buttons.push_back({QStringLiteral("Start Now"), AlertButtonStyle::Default,
                                   [this, subject = m_streamQuestionSubject.token(),
                                    run = m_recordTheStreamQuestionRun, question] {
                                       // Only for the stream it was asked about, and only while
                                       // it was neither stopped nor recorded meanwhile (the record
                                       // button would pause that recording, or one about to start).
                                       if (question->closed() || run.expired()) return;
                                       if (subject.expired() || !m_activity.liveStreamingIsActive()) return;
                                       if (m_activity.videoRecordingIsActive() || m_activity.videoRecordingIsPaused())
                                           return;
                                       m_screen.toggleStartRecording();
                                   }});
        request.buttons.push_back({QStringLiteral("Wait (I'll start later)"), AlertButtonStyle::Cancel, {}});
        request.buttons.push_back({QStringLiteral("Always Wait (Don't show again)"), AlertButtonStyle::Default, [this] {
                                       m_settings.setLiveStreamSavingState(LiveStreamSavingState::Paused);
                                   }});
        request.closer = question;
        TQAlert::presenter().presentAlert(std::move(request));
        break;
    }
    case LiveStreamSavingState::Recording:
        m_screen.toggleStartRecording();
        break;
    case LiveStreamSavingState::Paused:
        break;
    }
}

// ---- Statistics

QString LiveControls::bandwidthToString(uint64_t b) {
    if (b < 1000) return QString::asprintf("%4llu bps", static_cast<unsigned long long>(b));
    if (b < 1000000) return QString::asprintf("%3.1f Kbps", static_cast<double>(b) / 1000.0);
    if (b < 1000000000) return QString::asprintf("%3.1f Mbps", static_cast<double>(b) / 1000000.0);
    return QString::asprintf("%3.1f Gbps", static_cast<double>(b) / 1000000000.0);
}

QString LiveControls::trafficToString(uint64_t n) {
    if (n < 1024) return QString::asprintf("%4llu B", static_cast<unsigned long long>(n));
    if (n < 1048576) return QString::asprintf("%3.1f KB", static_cast<double>(n) / 1024.0);
    if (n < 1073741824) return QString::asprintf("%3.1f MB", static_cast<double>(n) / 1048576.0);
    return QString::asprintf("%3.1f GB", static_cast<double>(n) / 1073741824.0);
}

void LiveControls::connectionStatistics(const ConnectionStatistics& statistics) {
    const uint64_t bps = statistics.bps > 0 ? static_cast<uint64_t>(statistics.bps) : 0;
    const QString bandwidth = bandwidthToString(bps);
    const QString traffic = trafficToString(statistics.prevBytesDelivered);
    const int64_t health = statistics.latency > 5 ? 1 : statistics.latency > 1 ? 2 : 3;
    if (health != m_healthStatus) {
        m_healthStatus = health;
        m_liveStreamHealthImage = health == 1   ? QStringLiteral("LiveStatus-Bad")
                                  : health == 2 ? QStringLiteral("LiveStatus-Ok")
                                                : QStringLiteral("LiveStatus-Good");
    }
    m_liveStreamStatsText = QStringLiteral("%1, %2").arg(bandwidth, traffic);
    if (QLabel* label = m_ui.liveStreamStatsLabel()) label->setText(m_liveStreamStatsText);
    if (remote().remoteConnectionComplete()) {
        uint64_t& counter = m_liveStreamUpdateStatsOnRemoteCounter;
        if (counter <= 2 || counter >= 7) {
            if (counter >= 2) counter = 3;
            sendStatus(RemoteStatusCode::StreamHealth, m_healthStatus);
        }
        ++counter;
    }
    changed();
}

// ---- Status overlay

void LiveControls::setLiveStatusText(const QString& text) {
    m_liveStreamOverlay.setText(text);
    m_screen.showLiveStatus(text, false);
}

void LiveControls::setLiveStatusTextFading(const QString& text) {
    m_liveStreamOverlay.setTextWithAnimation(text, true);
    m_screen.showLiveStatus(text, true);
}

// ---- Helpers

void LiveControls::sendStatus(RemoteStatusCode code, int64_t value) {
    remote().sendStatus(int64_t(code), value);
}

void LiveControls::sendResponse(RemoteResponseCode code, int64_t value) {
    remote().sendResponse(int64_t(code), value);
}

void LiveControls::playSound(int soundId) {
    if (m_settings.soundEffectsAreOn() && m_sounds) m_sounds->playSystemSound(soundId);
}
