#pragma once
#include "editors/HockeyPanelController.h"

#include <QWidget>
#include <array>

class QLabel;
class QPushButton;

// The hockey strip's widgets over its controller. The penalty timers are the
// controller's clock buttons, placed here and checked while they hold a penalty.
class HockeyPanelWidget : public QWidget {
    Q_OBJECT
public:
    // The controller outlives the widget.
    explicit HockeyPanelWidget(HockeyPanelController& controller, QWidget* parent = nullptr);
    ~HockeyPanelWidget() override;

    QPushButton* startResumeButton() const { return m_startResume; }
    QPushButton* penaltyButton(HockeyPanelController::Penalty which) const {
        return m_penaltyButtons[static_cast<size_t>(which)];
    }

private:
    QPushButton* addButton(const QString& title, const QString& name, void (HockeyPanelController::*action)());
    void refresh();

    HockeyPanelController& m_controller;
    QPushButton* m_startResume = nullptr;
    std::array<QPushButton*, 4> m_penaltyButtons{};
};
