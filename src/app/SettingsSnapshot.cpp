/*
 * Copies the camera screen's settings, including the selected live-stream account's quality,
 * keyframe, name and type fields, into a plain value, and compares two such values over two groups
 * of fields. of() reads each getter once, so a snapshot taken before a change and one taken after
 * can be compared with sameRecordingOutput or sameLiveControls.
 */
#include "app/SettingsSnapshot.h"

#include "app/LiveStreamAccount.h"
#include "app/Settings.h"

SettingsSnapshot SettingsSnapshot::of(const Settings& settings) {
    SettingsSnapshot s;
    s.boardVisible = settings.scoreboardIsVisible();
    s.customVideoOutput = settings.customizeVideoOutputSettings();
    s.resolution = settings.videoResolutionType();
    s.bitRate = settings.videoBitRate();
    s.stabilisation = settings.videoStabilizationIsOn();
    s.liveStreamOn = settings.liveStreamEnabled();
    s.saveToDiskWhileStreaming = settings.liveStreamSaveToDisk();
    s.separateLiveControls = settings.liveStreamUseSeparateUX();
    // Bound once so every account field comes from one call; if the getter returns a temporary,
    // the const reference keeps it alive until of() returns.
    const LiveStreamAccount& account = settings.liveStreamAccount();
    s.videoQuality = account.videoQuality;
    s.keyframeIntervalFactor = account.keyframeInterval;
    s.audioQuality = account.audioQuality;
    s.adaptiveBitrate = settings.liveStreamAdaptiveBitrate();
    s.savingState = settings.liveStreamSavingState();
    s.brandingOnPause = settings.showBrandingOnPause();
    s.externalScreenBoard = settings.showExternalScreenScoreboard();
    s.hideControlsWithRemote = settings.hideControlsWhenConnectedToRemote();
    s.accountName = account.name;
    s.accountType = account.type;
    return s;
}

// Ignores stabilisation, keyframe factor and adaptive bitrate, so a change to those alone still
// reports the same output.
bool SettingsSnapshot::sameRecordingOutput(const SettingsSnapshot& o) const {
    return resolution == o.resolution && bitRate == o.bitRate && customVideoOutput == o.customVideoOutput &&
           liveStreamOn == o.liveStreamOn && saveToDiskWhileStreaming == o.saveToDiskWhileStreaming &&
           videoQuality == o.videoQuality && audioQuality == o.audioQuality;
}

bool SettingsSnapshot::sameLiveControls(const SettingsSnapshot& o) const {
    return liveStreamOn == o.liveStreamOn && saveToDiskWhileStreaming == o.saveToDiskWhileStreaming &&
           separateLiveControls == o.separateLiveControls && savingState == o.savingState &&
           accountName == o.accountName && accountType == o.accountType;
}
