#pragma once
#include "partner/BroadcastObject.h"

#include <optional>

// What the partner basketball set-up wizard tells the basketball controls
// that own it. Each may arrive on any thread; the receiver moves its work to
// the GUI thread.
class AZWizardViewControllerDelegate {
public:
    virtual ~AZWizardViewControllerDelegate() = default;
    // The wizard ended: with the created broadcast of the game, or none when the
    // user closed or cancelled it or a running game was updated.
    virtual void azWizardDidCloseWithBroadcast(const std::optional<BroadcastObject>& broadcast) = 0;
    // The statistics broadcast stopped; `text` says how it ended (may be empty).
    virtual void azWizardBroadcastWasStopped(const QString& text) = 0;
    // A text for the user ("Broadcast Status Message").
    virtual void azWizardMessageReceived(const QString& text) = 0;
    // The wizard shows its sign-in page on its own (the running game's stop
    // needs a new sign-in) and asks to be put over the picture.
    virtual void azWizardWantsToBeShown() {}
};
