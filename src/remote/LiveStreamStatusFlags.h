#pragma once
#include <cstdint>

// The bit set of the LiveStatusFlags status: which live settings are on.
enum class LiveStreamStatusFlags : uint64_t {
    LiveOff = 1,            // always with SaveToDisk: switched off reads 9
    ServiceTypeZero = 2,    // live on, the selected account's service type is 0
    OtherServiceType = 4,   // live on, any other service type
    SaveToDisk = 8,
    SavingPrompt = 16,      // saving state 0
    SavingPaused = 32,      // saving state 1 (2, "Recording", adds nothing)
    SeparateControls = 64,  // only together with SaveToDisk
};

struct LiveStreamSettingsForRemote {
    bool liveOn = false;
    int64_t serviceType = 0;
    bool saveToDisk = false;
    int64_t savingState = 0;  // 0 Prompt, 1 Paused, 2 Recording
    bool separateControls = false;
};

// The status value for these settings: 9 with live off; 90 for live on with a
// service-type-0 account, saving to disk in state 0 and separate controls.
uint64_t liveStreamStatusFlags(const LiveStreamSettingsForRemote& settings);
