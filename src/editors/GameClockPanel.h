#pragma once
#include "editors/GameClockPanelController.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

// The strip of clock buttons the camera screen shows over the picture: start and pause,
// reset and single seconds for the game clock, the shot clock's reset times and single
// seconds, and each team's second counter. Everything it does is the controller's.
class GameClockPanel : public QWidget {
    Q_OBJECT
public:
    explicit GameClockPanel(std::unique_ptr<GameClockPanelController> controller, QWidget* parent = nullptr);
    ~GameClockPanel() override;

    GameClockPanelController& controller() { return *m_controller; }

    // Checked while the clocks run (the camera screen reads it).
    QPushButton* startResumeButton() const { return m_startResume; }
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* plusButton() const { return m_plus; }
    QPushButton* minusButton() const { return m_minus; }
    QPushButton* shotClockHomeButton() const { return m_shotClockHome; }
    QPushButton* shotClockAwayButton() const { return m_shotClockAway; }
    QPushButton* shotClockPlusButton() const { return m_shotPlus; }
    QPushButton* shotClockMinusButton() const { return m_shotMinus; }
    QPushButton* homeIncreaseButton() const { return m_homeIncrease; }
    QPushButton* homeDecreaseButton() const { return m_homeDecrease; }
    QPushButton* awayIncreaseButton() const { return m_awayIncrease; }
    QPushButton* awayDecreaseButton() const { return m_awayDecrease; }
    QWidget* shotClockStack() const { return m_shotClockStack; }
    QWidget* scoreHomeStack() const { return m_scoreHomeStack; }
    QWidget* scoreAwayStack() const { return m_scoreAwayStack; }

private:
    QPushButton* addButton(QWidget* parent, const QString& text, const QString& name, std::function<void()> action);
    void build();
    void showRunning(bool running);
    void toggleClock();

    std::unique_ptr<GameClockPanelController> m_controller;
    QPushButton *m_startResume = nullptr, *m_reset = nullptr, *m_plus = nullptr, *m_minus = nullptr;
    QPushButton *m_shotClockHome = nullptr, *m_shotClockAway = nullptr, *m_shotPlus = nullptr, *m_shotMinus = nullptr;
    QPushButton *m_homeIncrease = nullptr, *m_homeDecrease = nullptr, *m_awayIncrease = nullptr,
                *m_awayDecrease = nullptr;
    QWidget *m_shotClockStack = nullptr, *m_scoreHomeStack = nullptr, *m_scoreAwayStack = nullptr;
    QLabel *m_homeLabel = nullptr, *m_awayLabel = nullptr;
};
