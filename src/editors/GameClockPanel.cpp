/*
 * Builds the game-clock panel shown over the camera picture: a row of clock buttons, an optional
 * shot-clock row, and an away and a home score column, each button calling into the
 * GameClockPanelController the panel owns. The controller's layout data gives the captions and
 * says which rows show. The panel gives the controller a handler so the start button follows the
 * clock's running state, and clears it again in its destructor. Start/pause goes through
 * toggleClock, which asks the controller and then reads its state back.
 */
#include "editors/GameClockPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Rounded, slightly see-through buttons over the camera picture; a running clock's
// start button shows selected.
constexpr const char* kPanelStyle =
    "QPushButton { border-radius: 5px; background: rgba(30, 30, 30, 230); color: white;"
    " font-weight: bold; padding: 6px 12px; min-width: 36px; }"
    "QPushButton:checked { background: rgba(255, 196, 0, 230); color: black; }"
    "QPushButton:pressed { background: rgba(80, 80, 80, 230); }"
    "QPushButton:focus { border: 1px solid white; }"
    "QLabel { color: white; font-weight: bold; }"
    "#GameClockPanel { background: rgba(0, 0, 0, 140); border-radius: 6px; }";

// A row holder with a margin-free horizontal layout; addButton adds to parent->layout(), so every
// parent passed to it must be one of these rows.
QWidget* stack(QWidget* parent, const QString& name) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return widget;
}
}  // namespace

GameClockPanel::GameClockPanel(std::unique_ptr<GameClockPanelController> controller, QWidget* parent)
    : QWidget(parent), m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("GameClockPanel"));
    // A dark backing keeps the white captions readable over a bright picture.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kPanelStyle));
    // Must come before the handler is set and showRunning is called: both use m_startResume, which
    // build creates.
    build();
    m_controller->setRunningChangedHandler([this](bool running) { showRunning(running); });
    showRunning(m_controller->running());
}

// The handler captures this; clearing it stops the controller, still alive until its member is
// destroyed, from calling back into a panel that is going away.
GameClockPanel::~GameClockPanel() { m_controller->setRunningChangedHandler({}); }

QPushButton* GameClockPanel::addButton(QWidget* parent, const QString& text, const QString& name,
                                       std::function<void()> action) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    // The connection's context is the panel, so the action, and the controller reference it holds,
    // is dropped together with the panel.
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    parent->layout()->addWidget(button);
    return button;
}

void GameClockPanel::build() {
    // Captions and which rows show are read only here; nothing in this file rebuilds them
    // afterwards.
    const GameClockPanelController::Layout layout = m_controller->layout();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    // Lambdas take the controller by reference; this holds because the panel owns it and the
    // connections end with the panel.
    GameClockPanelController& c = *m_controller;

    // Built in reading order, which is also the Tab order.
    QWidget* gameClockStack = stack(this, QStringLiteral("gameClockStack"));
    // Routed through toggleClock rather than straight to the controller, so the button's text and
    // check mark are set again from the controller's answer.
    m_startResume = addButton(gameClockStack, tr("START"), QStringLiteral("startResumeButton"), [this] { toggleClock(); });
    // Checkable so the stylesheet's :checked look marks a running clock.
    m_startResume->setCheckable(true);
    m_reset = addButton(gameClockStack, tr("RESET"), QStringLiteral("resetButton"), [&c] { c.resetGameClock(); });
    m_minus = addButton(gameClockStack, QStringLiteral("−1"), QStringLiteral("minusButton"), [&c] { c.decreaseClock(); });
    m_plus = addButton(gameClockStack, QStringLiteral("+1"), QStringLiteral("plusButton"), [&c] { c.increaseClock(); });
    column->addWidget(gameClockStack);

    m_shotClockStack = stack(this, QStringLiteral("shotClockStack"));
    auto* caption = new QLabel(layout.shotClockCaption, m_shotClockStack);
    caption->setObjectName(QStringLiteral("shotClockLabel"));
    m_shotClockStack->layout()->addWidget(caption);
    m_shotClockHome = addButton(m_shotClockStack, layout.shotClockReset1Title, QStringLiteral("shotClockHomeButton"),
                                [&c] { c.shotClockAction(GameClockPanelController::kShotClockResetTag1); });
    m_shotClockAway = addButton(m_shotClockStack, layout.shotClockReset2Title, QStringLiteral("shotClockAwayButton"),
                                [&c] { c.shotClockAction(GameClockPanelController::kShotClockResetTag2); });
    m_shotMinus = addButton(m_shotClockStack, QStringLiteral("−1"), QStringLiteral("shotClockMinusButton"), [&c] { c.decreaseShotClock(); });
    m_shotPlus = addButton(m_shotClockStack, QStringLiteral("+1"), QStringLiteral("shotClockPlusButton"), [&c] { c.increaseShotClock(); });
    m_shotClockStack->setVisible(layout.showShotClockControls);
    column->addWidget(m_shotClockStack);

    auto* counters = new QHBoxLayout;
    counters->setSpacing(12);
    // Builds one team's column: its name, then a row with the score type and the minus and plus
    // buttons; the conditional lvalues store each widget in the away or home member.
    const auto side = [&](bool home) {
        auto* box = new QVBoxLayout;
        auto* team = new QLabel(home ? layout.homeTeam : layout.awayTeam, this);
        team->setObjectName(home ? QStringLiteral("homeLabel") : QStringLiteral("awayLabel"));
        team->setTextFormat(Qt::PlainText);  // names and the score type as typed
        box->addWidget(team);
        QWidget* buttons = stack(this, home ? QStringLiteral("scoreHomeStack") : QStringLiteral("scoreAwayStack"));
        auto* type = new QLabel(layout.scoreType, buttons);
        type->setObjectName(home ? QStringLiteral("homeTypeLabel") : QStringLiteral("awayTypeLabel"));
        type->setTextFormat(Qt::PlainText);
        buttons->layout()->addWidget(type);
        QPushButton* minus = addButton(buttons, QStringLiteral("−"),
                                       home ? QStringLiteral("homeDecrease") : QStringLiteral("awayDecrease"),
                                       [&c, home] { home ? c.homeDecrease() : c.awayDecrease(); });
        QPushButton* plus = addButton(buttons, QStringLiteral("+"),
                                      home ? QStringLiteral("homeIncrease") : QStringLiteral("awayIncrease"),
                                      [&c, home] { home ? c.homeIncrease() : c.awayIncrease(); });
        box->addWidget(buttons);
        // The name and its buttons hide together, so a style without score-type controls shows no
        // stray team captions.
        team->setVisible(layout.showScoreTypeControls);
        buttons->setVisible(layout.showScoreTypeControls);
        counters->addLayout(box);
        (home ? m_homeLabel : m_awayLabel) = team;
        (home ? m_scoreHomeStack : m_scoreAwayStack) = buttons;
        (home ? m_homeDecrease : m_awayDecrease) = minus;
        (home ? m_homeIncrease : m_awayIncrease) = plus;
    };
    // Away first, as on the boards.
    side(false);
    side(true);
    column->addLayout(counters);
}

void GameClockPanel::showRunning(bool running) {
    m_startResume->setChecked(running);
    m_startResume->setText(running ? tr("PAUSE") : tr("START"));
}

void GameClockPanel::toggleClock() {
    // The click already flipped the check mark; the controller's state decides it.
    m_controller->toggleClock();
    // The check state the click set is overwritten here: if the controller stays stopped,
    // running() is false, so the button goes back to unchecked with START.
    showRunning(m_controller->running());
}
