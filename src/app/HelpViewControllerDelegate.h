#pragma once

class HelpViewController;

// Told when the first-run help has closed.
class HelpViewControllerDelegate {
public:
    virtual ~HelpViewControllerDelegate() = default;
    // `helpWasDismissed` is always true.
    virtual void helpViewController(HelpViewController& controller, bool helpWasDismissed) {
        (void)controller;
        (void)helpWasDismissed;
    }
};
