// The camera screen's live-streaming control: start by account type, the
// stream's states, statistics and health, and the recording that goes with it.
#include "main_screen/MainViewController.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "main_screen/SoundPlayer.h"
#include "main_screen/UIEngine.h"
#include "platform/UserDefaults.h"
#include "scoreboard/SBStorage.h"

#include <QLabel>

namespace {
constexpr double kConnectionIssueToastSeconds = 30;
constexpr const char* kConnectionIssueTitle = "Live Stream Connection Issue";
}  // namespace

// ---- Controls

void MainViewController::setupLiveStreamUI() {
    const bool liveOn = m_settings.liveStreamEnabled();
    m_liveStreamIconButton.hidden = !liveOn;
    m_liveStatusViewHidden = !liveOn;
    m_liveStreamLabelText = LiveStreamAccount::selectedAcountName(m_settings.defaults(), m_secrets);
    // The account type is stored as an integer, so it is compared with the enum value cast to
    // int64_t.
    const bool videoPlatform = m_settings.liveStreamAccount().type == static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI);
    // The record button shows the setup image only with streaming on, a video platform account,
    // and not both saving to disk and separate controls.
    m_recording.setRecordButtonImage(
        liveOn && videoPlatform && !(m_settings.liveStreamSaveToDisk() && m_settings.liveStreamUseSeparateUX())
            ? QStringLiteral("Sidebar-Setup")
            : QStringLiteral("Sidebar-Record"));
    // This runs after the image above is set, so under separate controls its StartRecord image
    // replaces whatever was chosen here.
    setupLiveStreamIconButton();
    changed();
}

void MainViewController::setupLiveStreamIconButton() {
    if (usesSeparateLiveControls()) {
        const bool videoPlatform =
            m_settings.liveStreamAccount().type == static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI);
        m_liveStreamIconButton.darkensWhenTouched = true;
        // With separate controls, the live button starts a stream, or a setup step for a video
        // platform account, and shows the stop image while selected.
        m_liveStreamIconButton.image = videoPlatform ? "Sidebar-LiveSetup" : "Sidebar-LiveStart";
        m_liveStreamIconButton.selectedImage = QStringLiteral("Sidebar-LiveStop");
        m_recording.setRecordButtonImage(QStringLiteral("Sidebar-StartRecord"));
    } else {
        // An on-air indicator rather than a button.
        m_liveStreamIconButton.darkensWhenTouched = false;
        m_liveStreamIconButton.image = QStringLiteral("Sidebar-LiveBlue");
        m_liveStreamIconButton.selectedImage = QStringLiteral("Sidebar-LiveRed");
    }
    changed();
}

void MainViewController::liveStreamStartStopAction() {
    // Under combined controls, the live icon is only an indicator, so taps on it do nothing.
    if (!usesSeparateLiveControls()) return;
    // An unselected button means no stream is running, so the tap starts one. A selected button
    // means a stream is running, so the tap stops it, after a confirmation if the settings ask for
    // one.
    if (!m_liveStreamIconButton.selected) {
        startLiveStreamRecording();
        return;
    }
    if (m_settings.showStopConfirmation()) {
        TQAlert::displayAlert(QStringLiteral("Stop Live Streaming?"),
                              QStringLiteral("Are you sure you want to stop Live Streaming?"), QStringLiteral("Yes"),
                              QStringLiteral("No"), [this](bool yes) {
                                  if (yes) liveStopAction();
                              });
    } else {
        liveStopAction();
    }
}

// ---- Start and stop

void MainViewController::startLiveStreamRecording() {
    // The counter is reset so that the new stream's first statistics reach the remote again (see
    // connectionStatistics).
    m_liveStreamUpdateStatsOnRemoteCounter = 0;
    const LiveStreamAccount& account = m_settings.liveStreamAccount();
    // Both account types stop here with a toast before any link or key check, even when a link and
    // key are set.
    if (account.type == static_cast<int64_t>(LiveStreamServiceType::YouTubeAPI) ||
        account.type == static_cast<int64_t>(LiveStreamServiceType::Facebook)) {
        // These accounts start from their own sign-in pages, which this
        // version does not have.
        TQAlert::makeOkToast(
            QStringLiteral("Live streaming to a %1 account cannot be started in this version of Vardlo yet. "
                           "Use an account with a stream link and key (for example an \"Other\" account).")
                .arg(LiveStreamAccount::serviceTypeName(account.type)),
            QStringLiteral("Not Available Yet"), 10);
        return;
    }
    // A stream link and key are both required. If either is empty, the start ends with a
    // configuration toast, and no stream or sound starts.
    if (account.streamLink().isEmpty() || account.key.isEmpty()) {
        TQAlert::makeOkToast(
            QStringLiteral("Make sure your Live Stream settings (Stream Link and Stream Key) are set correctly."),
            QStringLiteral("Configuration Error"), 10);
        return;
    }
    const TQLiveStreamInfo info = TQLiveStreamInfo::fromAccount(account);
    // The free-space check applies only when the stream's video is also saved to disk. A failed
    // check ends the start without starting the stream.
    if (savingVideoToDisk() && m_settings.liveStreamEnabled() && !freeSpaceIsAvailable()) return;
    liveSession().startLive(info);
    playSound(SoundPlayer::kBeginSound);
}

void MainViewController::liveStopAction() {
    // With no stream running, the live controls are reset at once. While streaming, the button is
    // left selected; it is cleared in liveStreamStopped when the Stopped state arrives.
    if (m_session && m_session->liveState() != TQLiveStreamState::Streaming) {
        setLiveStatusText(QString());
        m_liveStreamIconButton.selected = false;
        if (usesSeparateLiveControls()) m_recording.setStartResumeEnabled(true);
    }
    // Branding images are hidden before the stream stops, whatever state the stream is in.
    setBrandingImagesHidden(true);
    liveSession().stopLive();
    changed();
}

// ---- States

void MainViewController::liveStateDidChange(TQLiveStreamState state) {
    handleLiveStateDidChange(static_cast<int>(state));
}

void MainViewController::handleLiveStateDidChange(int state) {
    // State values at or below zero, or above the AuthenticationError value, are dropped before
    // the cast, so the switch sees only values in that range.
    if (state <= 0 || state > static_cast<int>(TQLiveStreamState::AuthenticationError)) return;
    const bool separate = usesSeparateLiveControls();
    const bool saving = savingVideoToDisk();
    switch (static_cast<TQLiveStreamState>(state)) {
    case TQLiveStreamState::Connecting:
        // While connecting, start/resume is disabled, and with separate controls the live button
        // is disabled too, so a second start cannot be issued during the connection attempt.
        m_recording.setStartResumeEnabled(false);
        if (separate) m_liveStreamIconButton.enabled = false;
        setLiveStatusText(QStringLiteral("Connecting..."));
        break;
    case TQLiveStreamState::Streaming:
        m_liveStreamIconButton.selected = true;
        m_liveStreamIconButton.enabled = true;
        if (separate) {
            m_recording.setStartResumeEnabled(true);
        } else {
            // Under combined controls with branding-on-pause active and no saving to disk, the
            // start/resume button becomes a branding show toggle. Otherwise it is enabled only
            // when saving, since there is no recording to start or resume otherwise.
            if (brandingShowOnPauseIsActive() && !saving) {
                setBrandingImagesHidden(true);
                m_recording.setStartResumeImage(QStringLiteral("Sidebar-BrandingShow"));
                m_recording.setStartResumeEnabled(true);
            } else {
                m_recording.setStartResumeEnabled(saving);
            }
            m_recording.setStopEnabled(true);
        }
        // A stream that reached Streaming clears the earlier error, so a later Stopped state does
        // not keep a recording going on its account.
        m_liveStreamErrorOccurred = false;
        // Streaming is where the recording that goes with the stream, or only the stream's timer,
        // is started (see startWritingToDisk).
        startWritingToDisk();
        // With separate controls, branding stays visible only while the separate recording is
        // paused.
        if (separate && !videoRecordingIsPaused()) setBrandingImagesHidden(true);
        m_healthStatus = -1;  // the first statistics always set the health image
        if (separate) {
            sendResponse(remote().remoteResponseExpected() ? 0 : 5, 0);
        } else {
            sendStatus(17, m_recording.userStartedRecordingActionFromVardlo() ? 6 : 0);
        }
        setLiveStatusTextFading(QStringLiteral("Connected"));
        break;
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
        m_recording.setStartResumeEnabled(false);
        if (separate) {
            m_liveStreamIconButton.selected = true;
            m_liveStreamIconButton.enabled = true;
        } else {
            m_recording.setStopEnabled(true);
        }
        // The longer text tells the user that the file on disk keeps growing while the stream
        // reconnects.
        setLiveStatusText(saving && isRecordingOrStreaming() ? QStringLiteral("Reconnecting but still\nRecording to Disk...")
                                                             : QStringLiteral("Reconnecting..."));
        if (remote().remoteResponseExpected()) {
            sendResponse(2, 0);
            remote().setRemoteResponseExpected(true);  // the request still waits for the outcome
        }
        break;
    case TQLiveStreamState::Error:
    case TQLiveStreamState::Failed:
        liveStreamFailed();
        break;
    case TQLiveStreamState::None:
        break;
    }
    changed();
}

void MainViewController::liveStreamStopped() {
    const bool separate = usesSeparateLiveControls();
    m_liveStreamIconButton.selected = false;
    showNotStreaming();
    m_recording.setStartResumeEnabled(true);
    // The recording outlives the stream only after a failure (the flag set in liveStreamFailed),
    // with saving on, and with more than one unit of movie already written.
    const bool recordingGoesOn = m_liveStreamErrorOccurred && savingVideoToDisk() && movieWriterDuration() > 1;
    // Under combined controls, a stopped stream also ends its recording. The movie writer is
    // stopped only if it has written more than one unit and a recording is running or paused.
    if (!recordingGoesOn && !separate) {
        m_recording.setStopEnabled(false);
        if (movieWriterDuration() > 1 && (videoRecordingIsActive() || videoRecordingIsPaused()))
            liveSession().setMovieWriterStatus(TQMovieWriterStatus::Stopped);
        if (m_services.iTunesUserReviewCheck) m_services.iTunesUserReviewCheck();
    }
    // Under separate controls, the answer sent depends on whether the remote is waiting for a
    // response.
    if (separate) sendResponse(remote().remoteResponseExpected() ? 1 : 6, 0);
    setLiveStatusTextFading(QStringLiteral("Stopped"));
}

void MainViewController::showNotStreaming() {
    m_liveStreamHealthImage = QStringLiteral("LiveStatus-NoData");
    m_liveStreamStatsText = QStringLiteral("Not Streaming");
    if (QLabel* label = m_ui.liveStreamStatsLabel()) label->setText(m_liveStreamStatsText);
}

void MainViewController::liveStreamFailed() {
    const bool separate = usesSeparateLiveControls();
    // The flag lets the Stopped state that may follow keep the recording running (see
    // liveStreamStopped).
    m_liveStreamErrorOccurred = true;
    // No stopped state follows the last try: the figures of the lost stream go now.
    showNotStreaming();
    // When saving to disk or using separate controls, the stream alone is stopped and any
    // recording keeps going. Otherwise the recording is stopped along with it.
    if (savingVideoToDisk() || separate) {
        liveStopAction();
        QString message = QStringLiteral(
            "Not able to Live Stream. Verify you have a data connection sufficient for Streaming and your settings are "
            "correct.");
        // The note depends on whether a recording or stream is still running after the stop above.
        if (isRecordingOrStreaming()) {
            message += QStringLiteral("\n\nNOTE: Video Recording will continue until stopped.");
        } else {
            m_recording.setStartResumeEnabled(true);
            m_recording.setStopEnabled(false);
            if (!separate)
                message += QStringLiteral("\n\nNOTE: Video Recording was not started. Consider turning off Live "
                                          "Streaming or using the 'Separate Start/Stop Buttons' setting.");
        }
        TQAlert::makeOkToast(message, QString::fromLatin1(kConnectionIssueTitle), kConnectionIssueToastSeconds);
    } else {
        m_recording.setStartResumeEnabled(true);
        m_recording.setStopEnabled(false);
        stopRecording();
        TQAlert::makeOkToast(
            QStringLiteral("Check Live Stream Settings and verify you have a data connection sufficient for Streaming."),
            QString::fromLatin1(kConnectionIssueTitle), kConnectionIssueToastSeconds);
    }
    // A remote that is waiting gets a response; otherwise a status is sent unprompted.
    if (remote().remoteResponseExpected()) sendResponse(0, 1);
    else sendStatus(17, 3);
    setLiveStatusTextFading(QStringLiteral("Problem Connecting"));
}

// ---- Recording with a stream

void MainViewController::startWritingToDisk() {
    const bool saving = savingVideoToDisk();
    // When the stream was started from the remote rather than from this screen, nothing is
    // recorded here; only the timer starts, and only if not saving.
    if (remote().isConnectedToRemote() && !m_recording.userStartedRecordingActionFromVardlo()) {
        if (!saving) m_ui.startTimerLabel();
        return;
    }
    if (!saving) {
        // The timer counts the stream's time.
        m_ui.startTimerLabel();
        return;
    }
    // Under separate controls, the recording has its own button and is not started with the
    // stream.
    if (usesSeparateLiveControls()) return;
    // The saved choice decides what happens: Prompt asks the user, Recording starts at once, and
    // Paused waits for the user.
    switch (m_settings.liveStreamSavingState()) {
    case LiveStreamSavingState::Prompt: {
        AlertRequest request;
        request.title = QStringLiteral("Live Streaming Has Started");
        request.message = QStringLiteral(
            "Do you now want to start recording (saving) to your device or would you prefer to wait?\n\n NOTE: You "
            "can change this choice in the Live Stream Settings area.");
        request.buttons.push_back({QStringLiteral("Start Now"), AlertButtonStyle::Default, [this] {
                                       toggleStartRecording();
                                   }});
        request.buttons.push_back({QStringLiteral("Wait (I'll start later)"), AlertButtonStyle::Cancel, {}});
        // Choosing "Always Wait" stores Paused, so later streams skip this question and reach the
        // Paused case.
        request.buttons.push_back({QStringLiteral("Always Wait (Don't show again)"), AlertButtonStyle::Default, [this] {
                                       m_settings.setLiveStreamSavingState(LiveStreamSavingState::Paused);
                                   }});
        TQAlert::presenter().presentAlert(std::move(request));
        break;
    }
    case LiveStreamSavingState::Recording:
        toggleStartRecording();
        break;
    case LiveStreamSavingState::Paused:
        break;
    }
}

// ---- Statistics

QString MainViewController::bandwidthToString(uint64_t b) {
    // Decimal steps of 1000 are used. For example, 999 gives " 999 bps", and 1,500,000 gives "1.5
    // Mbps".
    if (b < 1000) return QString::asprintf("%4llu bps", static_cast<unsigned long long>(b));
    if (b < 1000000) return QString::asprintf("%3.1f Kbps", static_cast<double>(b) / 1000.0);
    if (b < 1000000000) return QString::asprintf("%3.1f Mbps", static_cast<double>(b) / 1000000.0);
    return QString::asprintf("%3.1f Gbps", static_cast<double>(b) / 1000000000.0);
}

QString MainViewController::trafficToString(uint64_t n) {
    // Binary steps of 1024 are used. For example, 1536 gives "1.5 KB", and 1,048,576 gives "1.0
    // MB".
    if (n < 1024) return QString::asprintf("%4llu B", static_cast<unsigned long long>(n));
    if (n < 1048576) return QString::asprintf("%3.1f KB", static_cast<double>(n) / 1024.0);
    if (n < 1073741824) return QString::asprintf("%3.1f MB", static_cast<double>(n) / 1048576.0);
    return QString::asprintf("%3.1f GB", static_cast<double>(n) / 1073741824.0);
}

void MainViewController::connectionStatistics(const ConnectionStatistics& statistics) {
    // A negative or zero bps reading is shown as 0 bps rather than being cast to a huge unsigned
    // number.
    const uint64_t bps = statistics.bps > 0 ? static_cast<uint64_t>(statistics.bps) : 0;
    const QString bandwidth = bandwidthToString(bps);
    const QString traffic = trafficToString(statistics.prevBytesDelivered);
    // Latency above 5 gives health 1 (Bad), above 1 gives 2 (Ok), and otherwise 3 (Good). For
    // example, a latency of 3 gives 2.
    const int64_t health = statistics.latency > 5 ? 1 : statistics.latency > 1 ? 2 : 3;
    // The image is rebuilt only when the health level changes. The -1 set on entering Streaming
    // makes the first reading always differ.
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
        // Counting from the reset to 0, the first three updates are sent (counter 0, 1 and 2).
        // Counter 2 is then set back to 3, so updates at counter 4, 5 and 6 are skipped, and at 7
        // the counter is set back to 3 again. After the first three, every fourth update reaches
        // the remote.
        if (counter <= 2 || counter >= 7) {
            if (counter >= 2) counter = 3;
            sendStatus(16, m_healthStatus);
        }
        ++counter;
    }
    changed();
}

// ---- Status overlay

void MainViewController::setLiveStatusText(const QString& text) {
    // The overlay is set directly, and the emitted signal carries the text with false to mark it
    // as steady, unlike the fading version below.
    m_liveStreamOverlay->setText(text);
    emit liveStatusRequested(text, false);
}

void MainViewController::setLiveStatusTextFading(const QString& text) {
    m_liveStreamOverlay->setTextWithAnimation(text, true);
    emit liveStatusRequested(text, true);
}
