#pragma once
#include "app/SettingsTypes.h"

#include <QString>
#include <cstdint>

class Settings;

// The settings the camera screen compares before and after a change was
// stored, to apply only what changed.
struct SettingsSnapshot {
    bool boardVisible = false;
    bool customVideoOutput = false;
    VideoResolutionType resolution = VideoResolutionType::HD1080;
    float bitRate = 0;
    bool stabilisation = false;
    bool liveStreamOn = false;
    bool saveToDiskWhileStreaming = false;
    bool separateLiveControls = false;
    int64_t videoQuality = 0;  // of the selected account
    double keyframeIntervalFactor = 1.0;
    int64_t audioQuality = 0;
    TQAdaptiveBitrateMode adaptiveBitrate = TQAdaptiveBitrateMode::Logarithmic;
    LiveStreamSavingState savingState = LiveStreamSavingState::Prompt;
    int64_t brandingOnPause = 0;
    bool externalScreenBoard = false;
    bool hideControlsWithRemote = false;
    QString accountName;  // of the selected account, as the live controls show it
    int64_t accountType = 0;

    static SettingsSnapshot of(const Settings& settings);

    // Everything the recording's movie writer or the capture's output is made from.
    bool sameRecordingOutput(const SettingsSnapshot& other) const;
    bool sameLiveControls(const SettingsSnapshot& other) const;
};
