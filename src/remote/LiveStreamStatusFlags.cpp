/*
 * Turns the live settings into the status bit set. Early returns mean the saving detail bits
 * appear only when live and saving to disk are both on.
 */
#include "remote/LiveStreamStatusFlags.h"

namespace {
constexpr uint64_t bit(LiveStreamStatusFlags flag) { return static_cast<uint64_t>(flag); }
}  // namespace

uint64_t liveStreamStatusFlags(const LiveStreamSettingsForRemote& settings) {
    if (!settings.liveOn) return bit(LiveStreamStatusFlags::LiveOff) | bit(LiveStreamStatusFlags::SaveToDisk);
    // With live on, exactly one of the two service-type bits is set.
    uint64_t flags = settings.serviceType == 0 ? bit(LiveStreamStatusFlags::ServiceTypeZero)
                                               : bit(LiveStreamStatusFlags::OtherServiceType);
    if (!settings.saveToDisk) return flags;
    flags |= bit(LiveStreamStatusFlags::SaveToDisk);
    // Any saving state other than 0 or 1 adds no state bit.
    if (settings.savingState == 0) flags |= bit(LiveStreamStatusFlags::SavingPrompt);
    if (settings.savingState == 1) flags |= bit(LiveStreamStatusFlags::SavingPaused);
    if (settings.separateControls) flags |= bit(LiveStreamStatusFlags::SeparateControls);
    return flags;
}
