#pragma once
class AZWizardViewControllerDelegate;
class PartnerLoginStore;
class StrovikApi;

// The set-up wizard as the basketball controls drive it (the controls own it
// and show it over the picture). GUI thread.
class BasketballWizard {
public:
    virtual ~BasketballWizard() = default;
    virtual void setDelegate(AZWizardViewControllerDelegate* delegate) = 0;
    // The controls' statistics client; given before the wizard is first shown.
    // The wizard becomes its delegate (for the broadcast and box-score reports).
    virtual void setUpStrovikApi(StrovikApi* api) = 0;
    virtual bool isShown() const = 0;
    virtual void setIsShown(bool shown) = 0;
    // Shows or hides the wizard; showing signs in again at once when a token and both log-in fields are there.
    virtual void showControls(bool show) = 0;
    // Opens the running game's names, colours and scores for correction.
    virtual void editGame() = 0;
    // A quit ends the game in its place: its open questions about the box
    // score close unanswered, so they cannot post it after the quit decided.
    virtual void closeBoxscoreQuestions() {}
    // The sign-in the wizard keeps for the statistics service; none: it keeps none.
    virtual const PartnerLoginStore* storedSignIn() const { return nullptr; }
};
