#include "main_screen/MainViewController.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/TQDevice.h"
#include "capture/TQCameraControls.h"
#include "live/LiveStreamAccountLink.h"
#include "main_screen/MainScreenNotifications.h"
#include "main_screen/RemoteCommandHandler.h"
#include "main_screen/RemoteToggleController.h"
#include "main_screen/ScreenDimmer.h"
#include "main_screen/UIEngine.h"
#include "platform/MainQueue.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "scoreboard/SBStorage.h"

#include <QPointer>
#include <QSysInfo>
#include <QUrlQuery>

namespace {
// The single-account settings of older versions.
constexpr const char* kOldTypeKey = "SettingsLiveStreamTypeKey";
constexpr const char* kOldLinkKey = "SettingsLiveStreamLinkKey";
constexpr const char* kOldStreamKey = "SettingsLiveStreamKey";
constexpr const char* kOldQualityKey = "SettingsLiveStreamQualityKey";
constexpr const char* kOldAudioQualityKey = "SettingsLiveStreamAudioQualityKey";
constexpr const char* kOldKeyframeKey = "SettingsLiveStreamKeyframeIntervalKey";
constexpr const char* kHelpShownKey = "helpScreenWasDisplayedv3.0";
}  // namespace

MainViewController::MainViewController(Settings& settings, SBStorage& sb, SecretStore& secrets, UIEngine& ui,
                                       Scheduler& scheduler, Services services, QObject* parent)
    : QObject(parent),
      m_settings(settings),
      m_sb(sb),
      m_secrets(secrets),
      m_ui(ui),
      m_scheduler(scheduler),
      m_services(withBoardHooks(std::move(services), this)),
      m_activity(settings, sb, [this] { return m_session.get(); }),
      m_recording(settings, sb, ui, scheduler, m_activity, remote(), *this, m_services),
      m_live(settings, secrets, ui, scheduler, m_activity, remote(), *this, m_services.sounds,
             m_services.iTunesUserReviewCheck, m_services.webPage, m_services.videoPlatform),
      m_photo(settings, sb, scheduler, m_activity, remote(), m_recording.photoHighlightsButton(), *this,
              m_services.photo),
      m_zoom(settings, scheduler, remote(), *this) {
    makeRemoteToggleAndDimmer();
    m_audioButton.image = QStringLiteral("Sidebar-AudioOn");
    m_audioButton.selectedImage = QStringLiteral("Sidebar-AudioOff");
    m_audioButton.hidden = true;
    m_showScoreboardButton.image = QStringLiteral("Topbar-Scoreboard");
    m_shownSettings = m_capturedSettings = SettingsSnapshot::of(m_settings);
}

MainViewController::~MainViewController() = default;

MainScreenRemote& MainViewController::remote() const {
    static MainScreenRemote none;
    return m_services.remote ? *m_services.remote : none;
}

// ---- Load

void MainViewController::viewDidLoad() {
    setupUserInterfaceEngine();
    // The external display's setting is read from freshly loaded preferences.
    m_settings.setPreferences();
    if (m_services.setupExternalScreen) m_services.setupExternalScreen(m_settings.showExternalScreenScoreboard());
    initializeController();
}

void MainViewController::setupUserInterfaceEngine() {
    // The screen's widgets register themselves with the engine when the view
    // builds them; here the screen listens to the engine's button taps.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observers.emplace_back(center, center.addObserver(kEngineToggleAudio, this, [this](const Notification&) {
                                 toggleAudio();
                             }));
    // A zoom button of whichever screen registered them: the preset of its place.
    m_observers.emplace_back(center, center.addObserver(kEngineToggleCameraZoom, this, [this](const Notification& n) {
                                 const QObject* button = n.object.value<QObject*>();
                                 for (int i = 0; i < 4; ++i)
                                     if (button && m_ui.zoomButton(i) == button) return toggleCameraZoom(i);
                             }));
    m_observers.emplace_back(center, center.addObserver(kEngineSettingsActionNotification, this,
                                                        [this](const Notification&) {
                                                            showSettings();
                                                        }));
}

void MainViewController::initializeController() {
    m_launchIsComplete = false;
    m_splashShown = true;
    m_settings.setPreferences();
    settingsSetLiveStreamAccounts();
    setupLiveStreamUI();
    updateTopbarConstraints();
    followStoredSettings();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_observers.emplace_back(center, center.addObserver(kLiveStreamStartSelected, this, [this](const Notification& n) {
                                 // The basketball controls' start records from the first picture when asked to.
                                 if (m_whiteLabelUserInterfaceIsShown && !n.object.isNull() && m_session &&
                                     m_activity.savingVideoToDisk() && !m_session->movieWriterIsSet())
                                     m_session->resetMovieWriter();
                                 m_live.liveStreamStartSelected();
                             }));
    m_observers.emplace_back(center, center.addObserver(kLiveStreamStopSelected, this, [this](const Notification&) {
                                 stopRecording();
                                 // With its own button the stream is not the record button's: it stops too.
                                 if (usesSeparateLiveControls() && liveStreamingIsActive()) liveStopAction();
                             }));
    // Posted from the capture's session queue.
    m_observers.emplace_back(center, center.addObserver(TQCameraControls::kFocusChangeNotification, this,
                                                        [screen = QPointer<MainViewController>(this)](const Notification& n) {
                                                            if (!n.userInfo.contains(TQCameraControls::kLockStatusKey)) return;
                                                            const QString text =
                                                                n.userInfo.value(TQCameraControls::kLockStatusKey).toString();
                                                            MainQueue::async([screen, text] {
                                                                if (screen) screen->focusModeHasChanged(text);
                                                            });
                                                        }));

    m_launchStep = ScheduledTimer(m_scheduler, m_scheduler.after(0, [this] {
        m_launchStep.release();
        launchStep();
    }));

    m_recording.initialize();
    // A note left by an earlier run (quit or killed while asleep) is not about this one.
    m_settings.setAppWentToBackgroundWhileRecording(false);
    UserDefaults& defaults = m_settings.defaults();
    defaults.setBool(RemoteToggleController::kRemoteSwitchKey, false);  // the remote link is off at every launch
    defaults.setInteger("SettingsTorchKey", 0);
    // Only the window dims (ScreenDimmer): it starts at full brightness.
    defaults.setDouble("SettingsBrightnessKey", 1.0);

    m_justLaunched = true;
    m_audioButton.hidden = !m_settings.showAudioControl();
    m_audioButton.selected = m_settings.audioIsMuted();
    m_showScoreboardButton.selected = !m_settings.scoreboardIsVisible();
    changed();
}

void MainViewController::settingsSetLiveStreamAccounts() {
    UserDefaults& defaults = m_settings.defaults();
    if (LiveStreamAccount::liveStreamAccounts(defaults, m_secrets).isEmpty()) {
        LiveStreamAccount account(QStringLiteral("Default"));
        if (defaults.hasObjectForKey(kOldTypeKey)) {
            const int64_t type = defaults.integerForKey(kOldTypeKey);
            if (type >= 0 && type <= static_cast<int64_t>(LiveStreamServiceType::Other)) account.type = type;
        }
        if (defaults.hasObjectForKey(kOldLinkKey)) account.setStreamLink(defaults.stringForKey(kOldLinkKey));
        if (defaults.hasObjectForKey(kOldStreamKey)) account.key = defaults.stringForKey(kOldStreamKey);
        if (defaults.hasObjectForKey(kOldQualityKey)) account.videoQuality = defaults.integerForKey(kOldQualityKey);
        if (defaults.hasObjectForKey(kOldAudioQualityKey))
            account.audioQuality = defaults.integerForKey(kOldAudioQualityKey);
        if (defaults.hasObjectForKey(kOldKeyframeKey))
            account.keyframeInterval = defaults.doubleForKey(kOldKeyframeKey);
        account.addToLiveStreamAccounts(defaults, m_secrets);
        // The old key sat in the defaults file in clear text. Once the secret
        // store keeps it for good it goes; a store that only holds it for this
        // run leaves it where it was rather than lose it.
        const QString item =
            LiveStreamAccount::streamKeySecretName(LiveStreamAccount::identifierOfAccountNamed(account.name, defaults));
        if (defaults.hasPersistentObjectForKey(kOldStreamKey) && m_secrets.isPersistent() &&
            m_secrets.value(item).value_or(QString()) == account.key)
            defaults.removeObject(kOldStreamKey);
    }
    m_settings.setLiveStreamAccount(LiveStreamAccount::selectedAccount(defaults, m_secrets));
}

MainScreenSession& MainViewController::liveSession() {
    if (!m_session) {
        m_session = m_services.makeSession(m_settings.liveStreamAccount());
        m_session->setMuted(m_settings.audioIsMuted());
    }
    return *m_session;
}

void MainViewController::launchStep() {
    m_zoom.setFocusAndZoomPrefs();
    liveSession().setVideoRunning(true);
    liveSession().setScoreboardHidden(!m_settings.scoreboardIsVisible());
    m_sidebarHidden = false;
    placeBoardPanels(m_sb.showGameClockControls());
    // The launch completes at once: the camera may still be starting.
    tqVideoCaptureInitializationComplete();
}

void MainViewController::tqVideoCaptureInitializationComplete() {
    if (m_launchIsComplete) return;
    liveSession().setAudioRunning(true);
    setupTopButton();
    m_zoom.updateZoomUx();
    removeVardloSplashScreen();
    m_launchIsComplete = true;
    changed();
}

void MainViewController::removeVardloSplashScreen() {
    if (!m_splashShown) return;
    emit splashRemovalRequested();
}

void MainViewController::splashRemoved() {
    if (!m_splashShown) return;
    m_splashShown = false;
    if (m_services.checkForNewRecoveredVideos) m_services.checkForNewRecoveredVideos();
    changed();
}

void MainViewController::viewDidAppear() {
    if (!m_justLaunched) return;
    UserDefaults& defaults = m_settings.defaults();
    if (!defaults.boolForKey(kHelpShownKey) && m_services.displayHelpScreen) m_services.displayHelpScreen();
    defaults.setBool(kHelpShownKey, true);
    m_justLaunched = false;
}

bool MainViewController::shouldAutorotate() const {
    return m_launchIsComplete && !isRecordingOrStreaming();
}

bool MainViewController::prefersStatusBarHidden() const {
    return !m_settings.showStatusBar();
}

// ---- Application delegate (background and foreground: MainViewControllerBackground.cpp)

void MainViewController::changed() {
    // A question about a recording or stream closes with it, however it ended.
    m_photo.closePromptOfEndedRecording();
    m_photo.handOverClipsOfEndedRecording();
    m_recording.closeQuestionsOfEndedSubject();
    m_live.closeQuestionsOfEndedStream();
    const bool running = recordingOrStreamRuns();
    if (running != std::exchange(m_reportedRecordingOrStreaming, running)) emit recordingOrStreamingChanged(running);
    // What ran has ended, its end handled as it started: the layout follows the settings again.
    if (!running && !m_recording.startIsPending()) m_activity.releaseLayout();
    if (m_capturedSettingsDeferred) applyCapturedSettings();
    if (BasketballControlsHost* host = basketballControls()) {
        BasketballCameraStatus status;
        status.streaming = liveStreamingIsActive();
        const TQLiveStreamState state = m_session ? m_session->liveState() : TQLiveStreamState::None;
        status.connecting = state == TQLiveStreamState::Connecting || state == TQLiveStreamState::Reconnecting;
        status.recording = m_activity.videoRecordingIsActive() || m_activity.videoRecordingIsPaused();
        if (!m_reportedCameraStatus || *m_reportedCameraStatus != status) {
            m_reportedCameraStatus = status;
            host->cameraStatusChanged(status);
        }
    }
    emit controlsChanged();
}

void MainViewController::updateTopbarConstraints() {
    // The top bar sits opposite the board: at the bottom when the board is at the top.
    const int location = static_cast<int>(m_sb.scoreboardLocation());
    const bool atBottom = location >= 0 && location <= 2;
    emit boardPlacementChanged();
    if (atBottom == m_topBarAtBottom) return;
    m_topBarAtBottom = atBottom;
    emit topBarPlacementChanged(atBottom);
}

void MainViewController::addLiveStreamAccountFromUrl(const QString& link) {
    if (!LiveStreamAccountLink::isAccountLink(link)) return;
    emit accountLinkReceived(link);
}

void MainViewController::configureAppFromUniversalLink(const QList<QPair<QString, QString>>& queryItems) {
    emit universalLinkReceived(queryItems);
}

void MainViewController::setControlViewsHidden(bool hidden) {
    const bool value = hidden || m_whiteLabelUserInterfaceIsShown;
    m_topbarHidden = value;
    m_sidebarHidden = value;
    m_audioButton.hidden = value || !m_settings.showAudioControl();
    m_live.setControlsHidden(value);
    m_cameraZoomHidden = value || !m_settings.showZoomIndicator();
    emit controlViewsVisibilityChanged();
    changed();
}

void MainViewController::showBasketballControls(bool show) {
    BasketballControlsHost* host = m_services.basketballControls;
    // Without the partner's controls nothing may take the camera's own away.
    if (!host || (!show && !m_basketballControlsMade)) return;
    if (show && !m_basketballControlsMade) makeBasketballControls(*host);
    m_whiteLabelUserInterfaceIsShown = show;
    m_sidebarHidden = show;
    m_cameraZoomHidden = show;
    m_topbarHidden = show;
    m_audioButton.hidden = show || !m_settings.showAudioControl();
    m_live.setControlsHidden(show);
    // The controls register their status widgets as they show: the screen's state reaches them after.
    host->showControls(show);
    changed();
}

void MainViewController::makeBasketballControls(BasketballControlsHost& host) {
    m_basketballControlsMade = true;
    const SBStyle style = m_sb.style();
    const bool liveStreaming = m_settings.liveStreamEnabled();
    // The first call makes the controls; their load forces the board and the
    // streaming settings of the partner's edition.
    host.setScoreboard(scoreboard());
    if (m_sb.style() != style) boardEditorStyleDidChange();  // hands the new board over too
    // A running recording keeps its writer: rebuilding it would cut the movie.
    if (m_settings.liveStreamEnabled() != liveStreaming && m_session && !isRecordingOrStreaming())
        m_session->resetMovieWriter();
}

void MainViewController::handBoardToBasketballControls() {
    if (BasketballControlsHost* host = basketballControls()) host->setScoreboard(scoreboard());
}

bool MainViewController::settingsButtonHidden() const {
    return m_settings.defaults().boolForKey(kSettingsButtonHiddenKey);
}

void MainViewController::setSettingsButtonHidden(bool hidden) {
    m_settings.defaults().setBool(kSettingsButtonHiddenKey, hidden);
    changed();
}

void MainViewController::toggleAudio() {
    // The audio button mutes the stream's and the recording's sound.
    const bool muted = !m_audioButton.selected;
    m_mutedForPause = false;
    m_settings.setAudioIsMuted(muted);
    showMute();
}

void MainViewController::showMute() {
    const bool muted = m_settings.audioIsMuted() || m_mutedForPause;
    m_audioButton.selected = muted;
    if (m_session) m_session->setMuted(muted);
    sendStatus(RemoteStatusCode::AudioMuted, muted ? 1 : 0);
    changed();
}

void MainViewController::showAudioControl() {
    m_settings.setShowAudioControl(true);
    m_audioButton.hidden = false;
}

void MainViewController::setMutedForPause(bool muted) {
    // Shown for the pause only: never stored, so a save of the settings or a quit
    // meanwhile keeps the user's own mute.
    m_mutedForPause = muted;
    showMute();
}

void MainViewController::sendStatus(RemoteStatusCode code, int64_t value) {
    remote().sendStatus(int64_t(code), value);
}

// ---- Support mail

QString MainViewController::supportMailBody() const {
    QString body = tr("troubleBody");
    if (body == "troubleBody")
        body = QStringLiteral("Please describe the problem, what you were doing when it happened, and how often it happens:");
    body += QStringLiteral("\n\nAppVersion: %1\n").arg(TQDevice::buildVersion());
    body += QStringLiteral("iOSVersion: %1\n").arg(TQDevice::osVersion());
    body += QStringLiteral("DeviceType: %1\n").arg(TQDevice::platformString());
    body += QStringLiteral("Device Id: %1\n\n").arg(TQDevice::deviceId(m_settings.defaults()));
    body += QStringLiteral("Settings Information (Needed to replicate any issues reported):\n %1")
                .arg(m_services.settingsDump ? m_services.settingsDump() : QString());
    return body;
}

void MainViewController::sendSupportMail() {
    QUrl mail("mailto:" + supportAddress());
    QUrlQuery query;
    query.addQueryItem("subject", QUrl::toPercentEncoding(tr("Vardlo Support")));
    query.addQueryItem("body", QUrl::toPercentEncoding(supportMailBody()));
    mail.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (m_services.openUrl && m_services.openUrl(mail)) return;
    if (m_services.copyText) m_services.copyText(supportMailBody());
    if (m_services.showAlert)
        m_services.showAlert(tr("No Mail Program"),
                             tr("The support report was copied to the clipboard. Paste it into a mail to %1.").arg(supportAddress()));
}
