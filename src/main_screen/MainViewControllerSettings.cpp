// What the camera screen applies when the settings screen closes: only what
// the user changed there, and nothing that would disturb a running recording
// or stream.
#include "main_screen/MainViewController.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"
#include "app/SettingsSnapshot.h"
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
    if (!m_settings.liveStreamEnabled()) return kLiveOff | kSaveToDisk;
    uint64_t mask = m_settings.liveStreamAccount().type == 0 ? kFirstServiceType : kOtherServiceType;
    if (!m_settings.liveStreamSaveToDisk()) return mask;
    mask |= kSaveToDisk;
    switch (m_settings.liveStreamSavingState()) {
    case LiveStreamSavingState::Prompt: mask |= kSavingPrompts; break;
    case LiveStreamSavingState::Paused: mask |= kSavingPaused; break;
    case LiveStreamSavingState::Recording: break;
    }
    if (m_settings.liveStreamUseSeparateUX()) mask |= kSeparateControls;
    return mask;
}

void MainViewController::settingsReloaded() {
    if (m_services.setupExternalScreen) m_services.setupExternalScreen(m_settings.showExternalScreenScoreboard());
    settingsSetLiveStreamAccounts();
}

bool MainViewController::applyClosedSettings(const SettingsSnapshot& before, bool selectedServiceChanged) {
    const SettingsSnapshot after = SettingsSnapshot::of(m_settings);

    m_audioButton.hidden = m_topbarHidden || !m_settings.showAudioControl();
    m_zoom.reloadZoomIndicatorSetting();
    m_zoom.updateZoomUx();
    if (m_settings.hideControlsWhenConnectedToRemote() && remote().isConnectedToRemote()) setControlViewsHidden(true);
    // The photo button's action and the highlight lengths of its prompt.
    setupTopButton();

    if (after.brandingOnPause != before.brandingOnPause) brandingOnPauseChanged();

    if (!after.sameLiveControls(before) || selectedServiceChanged) {
        setupLiveStreamUI();
        sendStatus(RemoteStatusCode::LiveStatusFlags, int64_t(liveStreamStatusMask()));
    }

    // The board's switch is no recording setting: it applies even while
    // recording, so the board, its button and the stored value agree.
    if (after.boardVisible != before.boardVisible) setScoreboardHidden(!after.boardVisible);

    emit controlViewsVisibilityChanged();
    changed();
    if (isRecordingOrStreaming()) return false;

    if (m_session) {
        m_session->setAdaptiveBitrateMode(int64_t(m_settings.liveStreamAdaptiveBitrate()));
        if (after.stabilisation != before.stabilisation) m_session->setVideoCameraStablization();
        if (after.videoQuality != before.videoQuality || after.keyframeIntervalFactor != before.keyframeIntervalFactor)
            m_session->setVideoQuality(after.videoQuality);
        if (after.audioQuality != before.audioQuality) m_session->setAudioQuality(after.audioQuality);
    }
    return !after.sameRecordingOutput(before);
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
    if (m_session) m_session->resetMovieWriter();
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
