#pragma once
#include "app/SettingsTypes.h"

#include <cstdint>

class Settings;

// The settings that closing the settings screen compares before and after it
// reloads them, to apply only what the user changed.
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
    LiveStreamSavingState savingState = LiveStreamSavingState::Prompt;
    int64_t brandingOnPause = 0;

    static SettingsSnapshot of(const Settings& settings);

    // Everything the recording's movie writer or the capture's output is made from.
    bool sameRecordingOutput(const SettingsSnapshot& other) const;
    bool sameLiveControls(const SettingsSnapshot& other) const;
};
