#pragma once
#include "partner/ZembraRecords.h"

// The owner of the partner streaming platform's set-up screen hears here how
// it ended. GUI thread.
class WizardViewControllerDelegate {
public:
    virtual ~WizardViewControllerDelegate() = default;
    // The user closed the set-up.
    virtual void zembraWizardDidClose() = 0;
    // A sign-in or sign-up succeeded; the screen stays until the owner hides it.
    virtual void zembraWizardDidCloseWithData(const LoginDataObject& login) = 0;
};
