#pragma once
#include "editors/NineBallPanelController.h"

#include <QWidget>
#include <array>

class QPushButton;

// The nine-ball strip's widgets over its controller: ball buttons 1 to 9, dimmed while
// the ball is pocketed, a possession button (checked: home has the ball) and rack-all.
class NineBallPanelWidget : public QWidget {
    Q_OBJECT
public:
    // The controller outlives the widget.
    explicit NineBallPanelWidget(NineBallPanelController& controller, QWidget* parent = nullptr);
    ~NineBallPanelWidget() override;

    // Ball n (1 to 9).
    QPushButton* ballButton(int ball) const { return m_balls.at(static_cast<size_t>(ball - 1)); }
    QPushButton* possessionButton() const { return m_possession; }
    QPushButton* rackButton() const { return m_rack; }
    // The opacity a ball button is drawn with.
    double ballOpacity(int ball) const;

private:
    void refresh();

    NineBallPanelController& m_controller;
    std::array<QPushButton*, NineBallPanelController::kBallCount> m_balls{};
    QPushButton* m_possession = nullptr;
    QPushButton* m_rack = nullptr;
};
