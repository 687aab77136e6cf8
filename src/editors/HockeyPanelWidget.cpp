/*
 * Builds the hockey strip's widgets over a HockeyPanelController it does not own. The strip always
 * has a clock row, adds a second-counter grid and a penalty grid when the controller says to show
 * them, and borrows the controller's penalty timers as buttons. Each button calls its controller
 * method and then refresh(), and the controller's change handler calls refresh() too, so button
 * states follow the controller however the change began. The destructor detaches the handler and
 * hands the timers back.
 */
#include "editors/HockeyPanelWidget.h"

#include "editors/PanelButtonStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HockeyPanelWidget::HockeyPanelWidget(HockeyPanelController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    // A plain QWidget subclass paints a style-sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(panelButtonStyleSheet() + panelBackingStyleSheet("HockeyPanelWidget"));
    // The backing hugs the controls rather than darken the container's whole height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);

    auto* clockRow = new QHBoxLayout;
    clockRow->addWidget(
        addButton(QStringLiteral("-1s"), QStringLiteral("minusButton"), &HockeyPanelController::decreaseClock));
    // Titled in capitals like the game-clock panel: the two panels read as one family.
    m_startResume =
        addButton(QStringLiteral("START"), QStringLiteral("startResumeButton"), &HockeyPanelController::toggleClock);
    // Clicking toggles the checked state by itself; refresh() then sets it from clocksRunning().
    m_startResume->setCheckable(true);
    clockRow->addWidget(m_startResume);
    clockRow->addWidget(
        addButton(QStringLiteral("+1s"), QStringLiteral("plusButton"), &HockeyPanelController::increaseClock));
    clockRow->addWidget(addButton(QStringLiteral("RESET"), QStringLiteral("shotClockResetButton"),
                                  &HockeyPanelController::resetGameClock));
    column->addLayout(clockRow);

    if (controller.showsSecondCounters()) {
        auto* counters = new QGridLayout;
        // Lays out one team per grid row, with columns for the name, the score type, minus and
        // plus; the prefix gives object names such as "awayLabel" and "awayIncrease".
        const auto team = [&](int row, const QString& name, void (HockeyPanelController::*down)(),
                              void (HockeyPanelController::*up)(), const QString& prefix) {
            auto* label = new QLabel(name, this);
            label->setObjectName(prefix + QStringLiteral("Label"));
            label->setTextFormat(Qt::PlainText);  // names and the score type as typed
            auto* type = new QLabel(controller.scoreType(), this);
            type->setObjectName(prefix + QStringLiteral("TypeLabel"));
            type->setTextFormat(Qt::PlainText);
            counters->addWidget(label, row, 0);
            counters->addWidget(type, row, 1);
            counters->addWidget(addButton(QStringLiteral("-"), prefix + QStringLiteral("Decrease"), down), row, 2);
            counters->addWidget(addButton(QStringLiteral("+"), prefix + QStringLiteral("Increase"), up), row, 3);
        };
        // Away goes on row 0 and home on row 1, the same order as the penalty grid.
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
        // A row per team, its name and its two penalties, so the strip fits the narrow
        // controls container; the step buttons for the selected penalty below.
        auto* penalties = new QGridLayout;
        const char* const names[] = {"awayPlayer1Button", "awayPlayer2Button", "homePlayer1Button",
                                     "homePlayer2Button"};
        for (size_t i = 0; i < m_penaltyButtons.size(); ++i) {
            // Indices 0 and 1 fill row 0 and indices 2 and 3 fill row 1, at columns 1 and 2; an
            // even index also places the team name at column 0.
            const int row = static_cast<int>(i / 2);
            if (i % 2 == 0) {
                auto* name = new QLabel(i == 0 ? controller.awayName() : controller.homeName(), this);
                name->setTextFormat(Qt::PlainText);
                penalties->addWidget(name, row, 0);
            }
            const auto which = static_cast<HockeyPanelController::Penalty>(i);
            // The controller's timer: it counts on the board's penalty clock.
            TQTimerButton* button = controller.penaltyTimer(which);
            // The timer is shown as this widget's child, but the controller still owns it; the
            // destructor takes it back.
            button->setParent(this);
            button->setObjectName(QString::fromLatin1(names[i]));
            button->setCheckable(true);
            // Because the connection uses this as its context, it ends with the widget while the
            // timer lives on.
            connect(button, &QPushButton::clicked, this, [this, which] {
                m_controller.playerPenaltyAction(which);
                refresh();
            });
            m_penaltyButtons[i] = button;
            penalties->addWidget(button, row, 1 + static_cast<int>(i % 2));
        }
        // Row 2 puts the step buttons under the two penalty columns.
        penalties->addWidget(addButton(QStringLiteral("-10s"), QStringLiteral("decreaseSelectedButton"),
                                       &HockeyPanelController::decreaseSelectedPenalty),
                             2, 1);
        penalties->addWidget(addButton(QStringLiteral("+10s"), QStringLiteral("increaseSelectedButton"),
                                       &HockeyPanelController::increaseSelectedPenalty),
                             2, 2);
        column->addLayout(penalties);
    }

    // Only one change handler is held, so this replaces any earlier widget's; the destructor
    // clears it.
    m_controller.setOnChanged([this] { refresh(); });
    refresh();
    // Every button is fitted to its own title first; the start button and the penalty timers are
    // then fitted again to the titles they switch between.
    for (QPushButton* button : findChildren<QPushButton*>()) fitToTitles(*button, {});
    fitToTitles(*m_startResume, {QStringLiteral("START"), QStringLiteral("PAUSE")});
    // A penalty clock shows its time ("02:00") in place of its name.
    for (QPushButton* button : m_penaltyButtons)
        if (button) fitToTitles(*button, {QStringLiteral("00:00")});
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
    m_startResume->setText(m_controller.clocksRunning() ? QStringLiteral("PAUSE") : QStringLiteral("START"));
    for (size_t i = 0; i < m_penaltyButtons.size(); ++i) {
        // The slots stay null when the penalties are hidden.
        if (!m_penaltyButtons[i]) continue;
        const auto& penalty = m_controller.penalty(static_cast<HockeyPanelController::Penalty>(i));
        m_penaltyButtons[i]->setChecked(penalty.isSelected());
    }
}
