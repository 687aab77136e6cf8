#include "editors/HockeyPanelWidget.h"

#include "editors/PanelButtonStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HockeyPanelWidget::HockeyPanelWidget(HockeyPanelController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setStyleSheet(panelButtonStyleSheet());
    auto* column = new QVBoxLayout(this);

    auto* clockRow = new QHBoxLayout;
    clockRow->addWidget(
        addButton(QStringLiteral("-1s"), QStringLiteral("minusButton"), &HockeyPanelController::decreaseClock));
    m_startResume =
        addButton(QStringLiteral("Start"), QStringLiteral("startResumeButton"), &HockeyPanelController::toggleClock);
    m_startResume->setCheckable(true);
    clockRow->addWidget(m_startResume);
    clockRow->addWidget(
        addButton(QStringLiteral("+1s"), QStringLiteral("plusButton"), &HockeyPanelController::increaseClock));
    clockRow->addWidget(addButton(QStringLiteral("Reset"), QStringLiteral("shotClockResetButton"),
                                  &HockeyPanelController::resetGameClock));
    column->addLayout(clockRow);

    if (controller.showsSecondCounters()) {
        auto* counters = new QGridLayout;
        const auto team = [&](int row, const QString& name, void (HockeyPanelController::*down)(),
                              void (HockeyPanelController::*up)(), const QString& prefix) {
            auto* label = new QLabel(name, this);
            label->setObjectName(prefix + QStringLiteral("Label"));
            auto* type = new QLabel(controller.scoreType(), this);
            type->setObjectName(prefix + QStringLiteral("TypeLabel"));
            counters->addWidget(label, row, 0);
            counters->addWidget(type, row, 1);
            counters->addWidget(addButton(QStringLiteral("-"), prefix + QStringLiteral("Decrease"), down), row, 2);
            counters->addWidget(addButton(QStringLiteral("+"), prefix + QStringLiteral("Increase"), up), row, 3);
        };
        team(0, controller.awayName(), &HockeyPanelController::awayDecrease, &HockeyPanelController::awayIncrease,
             QStringLiteral("away"));
        team(1, controller.homeName(), &HockeyPanelController::homeDecrease, &HockeyPanelController::homeIncrease,
             QStringLiteral("home"));
        column->addLayout(counters);
    }

    if (controller.showsPenalties()) {
        auto* caption = new QLabel(HockeyPanelController::penaltiesCaption(), this);
        caption->setObjectName(QStringLiteral("shotClockLabel"));
        column->addWidget(caption);
        auto* penalties = new QHBoxLayout;
        const char* const names[] = {"awayPlayer1Button", "awayPlayer2Button", "homePlayer1Button",
                                     "homePlayer2Button"};
        for (size_t i = 0; i < m_penaltyButtons.size(); ++i) {
            // Each team's two penalties follow its name.
            if (i % 2 == 0) {
                if (i > 0) penalties->addSpacing(16);
                penalties->addWidget(new QLabel(i == 0 ? controller.awayName() : controller.homeName(), this));
            }
            const auto which = static_cast<HockeyPanelController::Penalty>(i);
            // The controller's timer: it counts on the board's penalty clock.
            TQTimerButton* button = controller.penaltyTimer(which);
            button->setParent(this);
            button->setObjectName(QString::fromLatin1(names[i]));
            button->setCheckable(true);
            connect(button, &QPushButton::clicked, this, [this, which] {
                m_controller.playerPenaltyAction(which);
                refresh();
            });
            m_penaltyButtons[i] = button;
            penalties->addWidget(button);
        }
        penalties->addSpacing(16);
        penalties->addWidget(addButton(QStringLiteral("-10s"), QStringLiteral("decreaseSelectedButton"),
                                       &HockeyPanelController::decreaseSelectedPenalty));
        penalties->addWidget(addButton(QStringLiteral("+10s"), QStringLiteral("increaseSelectedButton"),
                                       &HockeyPanelController::increaseSelectedPenalty));
        column->addLayout(penalties);
    }

    m_controller.setOnChanged([this] { refresh(); });
    refresh();
}

HockeyPanelWidget::~HockeyPanelWidget() {
    m_controller.setOnChanged({});
    // The timers are the controller's; they must not go with this widget's children.
    for (QPushButton* button : m_penaltyButtons)
        if (button) button->setParent(nullptr);
}

QPushButton* HockeyPanelWidget::addButton(const QString& title, const QString& name,
                                          void (HockeyPanelController::*action)()) {
    auto* button = new QPushButton(title, this);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, action] {
        (m_controller.*action)();
        refresh();
    });
    return button;
}

void HockeyPanelWidget::refresh() {
    m_startResume->setChecked(m_controller.clocksRunning());
    m_startResume->setText(m_controller.clocksRunning() ? QStringLiteral("Pause") : QStringLiteral("Start"));
    for (size_t i = 0; i < m_penaltyButtons.size(); ++i) {
        if (!m_penaltyButtons[i]) continue;
        const auto& penalty = m_controller.penalty(static_cast<HockeyPanelController::Penalty>(i));
        m_penaltyButtons[i]->setChecked(penalty.isSelected());
    }
}
