/*
 * A test double for the basketball wizard. The setters store the delegate, API and shown flag in
 * public fields. showControls and editGame append "show", "hide" or "edit" to calls in order, so
 * tests can check the exact sequence.
 */
#pragma once
#include "partner/basketball/BasketballWizard.h"

#include <string>
#include <vector>

// Records what the basketball controls ask of their wizard.
class FakeBasketballWizard final : public BasketballWizard {
public:
    void setDelegate(AZWizardViewControllerDelegate* d) override { delegate = d; }
    void setUpStrovikApi(StrovikApi* a) override { api = a; }
    bool isShown() const override { return shown; }
    void setIsShown(bool s) override { shown = s; }
    void showControls(bool show) override { calls.push_back(show ? "show" : "hide"); }
    void editGame() override { calls.push_back("edit"); }

    AZWizardViewControllerDelegate* delegate = nullptr;
    StrovikApi* api = nullptr;
    bool shown = false;
    std::vector<std::string> calls;
};
