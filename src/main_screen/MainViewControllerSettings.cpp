// What the camera screen applies as each stored setting is written, Settings
// window open or not: only what changed, and nothing that would disturb a
// running recording or stream (that waits for its end).
#include "main_screen/MainViewController.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/SettingsSnapshot.h"
#include "capture/TQRecordingControl.h"
#include "scoreboard/SBStorage.h"

namespace {
// The live-settings bits of status 15.
constexpr uint64_t kLiveOff = 1;
constexpr uint64_t kFirstServiceType = 2;
constexpr uint64_t kOtherServiceType = 4;
constexpr uint64_t kSaveToDisk = 8;
constexpr uint64_t kSavingPrompts = 16;
constexpr uint64_t kSavingPaused = 32;
constexpr uint64_t kSeparateControls = 64;
// The partner basketball set-up's stream presets: 720p at 30 fps, AAC at 128 kbit/s.
constexpr int64_t kBasketballVideoQuality = 9;
constexpr int64_t kBasketballAudioQuality = 3;
}  // namespace

uint64_t MainViewController::liveStreamStatusMask() const {
    // The remote's controls follow the layout of what runs, as the camera's do.
    const LiveLayout layout = m_activity.layout();
    if (!layout.liveOn) return kLiveOff | kSaveToDisk;
    uint64_t mask = layout.accountType == 0 ? kFirstServiceType : kOtherServiceType;
    if (!layout.saveToDisk) return mask;
    mask |= kSaveToDisk;
    switch (m_settings.liveStreamSavingState()) {
    case LiveStreamSavingState::Prompt: mask |= kSavingPrompts; break;
    case LiveStreamSavingState::Paused: mask |= kSavingPaused; break;
    case LiveStreamSavingState::Recording: break;
    }
    if (layout.separate) mask |= kSeparateControls;
    return mask;
}

void MainViewController::settingsReloaded() {
    if (m_services.setupExternalScreen) m_services.setupExternalScreen(m_settings.showExternalScreenScoreboard());
    settingsSetLiveStreamAccounts();
}

void MainViewController::followStoredSettings() {
    m_shownSettings = m_capturedSettings = SettingsSnapshot::of(m_settings);
    m_settings.defaults().whenChanged(*this, Settings::followedKeys(), [this] {
        // Once for a burst of writes (a correction writes several keys).
        if (std::exchange(m_storedSettingsPending, true)) return;
        QMetaObject::invokeMethod(this, [this] { applyStoredSettings(); }, Qt::QueuedConnection);
    });
}

void MainViewController::applyStoredSettings() {
    m_storedSettingsPending = false;
    const SettingsSnapshot after = SettingsSnapshot::of(m_settings);
    const SettingsSnapshot before = std::exchange(m_shownSettings, after);

    m_audioButton.hidden = m_topbarHidden || !m_settings.showAudioControl();
    // "Mute Audio" stored on the settings pages: the button, the stream, the
    // recording and the remote follow it as the audio button would.
    if ((m_settings.audioIsMuted() || m_mutedForPause) != m_audioButton.selected) showMute();
    m_zoom.reloadZoomIndicatorSetting();
    m_zoom.updateZoomUx();
    if (m_settings.hideControlsWhenConnectedToRemote() && remote().isConnectedToRemote()) setControlViewsHidden(true);
    // Switched off, the setting gives back the controls it hid.
    else if (before.hideControlsWithRemote && !after.hideControlsWithRemote && m_topbarHidden)
        setControlViewsHidden(false);
    // The photo button's action and the highlight lengths of its prompt.
    setupTopButton();

    if (after.brandingOnPause != before.brandingOnPause) brandingOnPauseChanged();

    // The board's switch is no recording setting: it applies even while
    // recording, so the board, its button and the stored value agree.
    if (after.boardVisible != before.boardVisible) setScoreboardHidden(!after.boardVisible);
    if (after.externalScreenBoard != before.externalScreenBoard && m_services.setupExternalScreen)
        m_services.setupExternalScreen(after.externalScreenBoard);

    emit controlViewsVisibilityChanged();
    applyCapturedSettings();
    changed();
}

void MainViewController::applyCapturedSettings() {
    // What runs keeps what it started with: the capture and the live
    // controls take the change once the recording, the stream and the save end.
    m_capturedSettingsDeferred =
        m_activity.layoutIsHeld() || isRecordingOrStreaming() || (m_session && m_session->isSaving());
    if (m_capturedSettingsDeferred) return;
    const SettingsSnapshot after = SettingsSnapshot::of(m_settings);
    const SettingsSnapshot before = std::exchange(m_capturedSettings, after);
    if (!after.sameLiveControls(before)) {
        setupLiveStreamUI();
        sendStatus(RemoteStatusCode::LiveStatusFlags, int64_t(liveStreamStatusMask()));
    }
    if (!m_session) return;  // made from the stored settings at its first use
    if (after.adaptiveBitrate != before.adaptiveBitrate)
        m_session->setAdaptiveBitrateMode(int64_t(after.adaptiveBitrate));
    if (after.stabilisation != before.stabilisation) m_session->setVideoCameraStablization();
    if (after.videoQuality != before.videoQuality || after.keyframeIntervalFactor != before.keyframeIntervalFactor)
        m_session->setVideoQuality(after.videoQuality);
    if (after.audioQuality != before.audioQuality) m_session->setAudioQuality(after.audioQuality);
    if (!after.sameRecordingOutput(before)) m_session->resetMovieWriter();
}

bool MainViewController::applyClosedSettings(const SettingsSnapshot& opened, bool selectedServiceChanged) {
    // Each change was applied as it was written; what is still on its way is applied now.
    applyStoredSettings();
    // The remote was told as the account changed: its flags follow the snapshot.
    if (selectedServiceChanged && !m_capturedSettingsDeferred) setupLiveStreamUI();
    if (recordingOrStreamRuns()) return false;
    return !SettingsSnapshot::of(m_settings).sameRecordingOutput(opened);
}

void MainViewController::brandingOnPauseChanged() {
    const int64_t onPause = m_settings.showBrandingOnPause();
    const auto follow = [](BrandSettings record, bool showOnPause) {
        record.setShowOnPause(showOnPause);
        return record;
    };
    if (const bool one = onPause == 1 || onPause == 3; m_sb.brandingOne().showOnPause() != one)
        m_sb.setBrandingOne(follow(m_sb.brandingOne(), one));
    if (const bool two = onPause == 2 || onPause == 3; m_sb.brandingTwo().showOnPause() != two)
        m_sb.setBrandingTwo(follow(m_sb.brandingTwo(), two));
    m_recording.brandingOnPauseChanged();
}

void MainViewController::applyStreamQuality() {
    if (m_session) m_session->setVideoQuality(m_settings.liveStreamAccount().videoQuality);
}

void MainViewController::rebuildMovieWriterForSettings() {
    // The user has chosen: a custom output equal to the standard one is switched off now.
    if (!isRecordingOrStreaming()) TQRecordingControl::verifyCustomVideoSettingsAreNeeded(m_settings);
    // A change applied as it was stored gave the capture its writer already.
    if (m_session && !SettingsSnapshot::of(m_settings).sameRecordingOutput(m_capturedSettings)) {
        m_capturedSettings = SettingsSnapshot::of(m_settings);
        m_session->resetMovieWriter();
    }
    warningCheckForFreeSpace();
}

void MainViewController::applyBasketballSetup() {
    boardEditorStyleDidChange();
    // A running recording keeps its writer: rebuilding it would cut the movie.
    if (isRecordingOrStreaming() || !m_session) return;
    m_session->setAdaptiveBitrateMode(int64_t(TQAdaptiveBitrateMode::Logarithmic));
    m_session->setVideoCameraStablization();
    m_session->setVideoQuality(kBasketballVideoQuality);
    m_session->setAudioQuality(kBasketballAudioQuality);
    m_session->resetMovieWriter();
}
