#pragma once
#include "partner/basketball/BasketballWizard.h"

#include <functional>
#include <memory>

class QWidget;

// How the basketball controls get their set-up wizard: the wizard itself, and
// the widget that shows it (a new widget without a parent; the controls' host
// owns it and deletes it before the wizard). Either may be empty: no wizard
// then, and the live-stream button only dims the picture.
struct BasketballWizardFactory {
    std::function<std::unique_ptr<BasketballWizard>()> makeWizard;
    std::function<QWidget*(BasketballWizard& wizard)> makeWidget;
};
