/*
 * Keeps a process-wide override for the transfer HUD in an atomic pointer and falls back to a
 * TQAlertTransferHud, built on first use, when none is set.
 */
#include "capture/AlbumTransferHud.h"

#include "capture/TQAlertTransferHud.h"

#include <atomic>

namespace {
TQAlertTransferHud& overAlerts() {
    static TQAlertTransferHud hud;
    return hud;
}

std::atomic<AlbumTransferHud*>& installed() {
    static std::atomic<AlbumTransferHud*> hud{nullptr};
    return hud;
}
}  // namespace

AlbumTransferHud& AlbumTransferHud::standard() {
    AlbumTransferHud* hud = installed().load();
    // An installed HUD is returned by reference, so it must outlive its installation.
    return hud ? *hud : overAlerts();
}

void AlbumTransferHud::setStandard(AlbumTransferHud* hud) {
    installed().store(hud);
}
