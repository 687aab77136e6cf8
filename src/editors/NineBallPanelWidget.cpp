/*
 * Lays out nine ball buttons over a row with the possession and rack-all buttons, each forwarding
 * its click to the controller. The widget keeps no game state: it registers refresh as the
 * controller's change handler, and refresh sets each ball button's opacity effect from the
 * controller's alpha and the possession button's check from the controller.
 */
#include "editors/NineBallPanelWidget.h"

#include "editors/PanelButtonStyle.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

NineBallPanelWidget::NineBallPanelWidget(NineBallPanelController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(panelButtonStyleSheet() + panelBackingStyleSheet("NineBallPanelWidget"));
    // The backing hugs the controls rather than darken the container's whole height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Two rows, so the panel fits the narrow controls container at the picture's side.
    auto* rows = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    for (int ball = 1; ball <= NineBallPanelController::kBallCount; ++ball) {
        auto* button = new QPushButton(QString::number(ball), this);
        button->setObjectName(QStringLiteral("ball%1").arg(ball));
        // The effect belongs to the button; refresh and ballOpacity find it again through
        // graphicsEffect, and a button without it is skipped by refresh and read as opaque.
        button->setGraphicsEffect(new QGraphicsOpacityEffect(button));
        // ball is captured by value, so each button toggles its own number.
        connect(button, &QPushButton::clicked, this, [this, ball] { m_controller.toggleBall(ball); });
        m_balls[static_cast<size_t>(ball - 1)] = button;
        row->addWidget(button);
    }
    auto* actions = new QHBoxLayout;
    rows->addLayout(actions);
    m_possession = new QPushButton(QStringLiteral("Home Possession"), this);
    m_possession->setObjectName(QStringLiteral("possessionButton"));
    m_possession->setCheckable(true);
    connect(m_possession, &QPushButton::clicked, this, [this] { m_controller.togglePossession(); });
    actions->addWidget(m_possession);
    m_rack = new QPushButton(QStringLiteral("Rack All"), this);
    m_rack->setObjectName(QStringLiteral("showAllBallsButton"));
    connect(m_rack, &QPushButton::clicked, this, [this] { m_controller.showAllBalls(); });
    actions->addWidget(m_rack);
    // The stretch takes the spare height below the two rows, so the buttons stay at the top.
    rows->addStretch(1);

    // The handler captures this; the destructor hands the controller an empty handler because the
    // controller outlives the widget.
    m_controller.setOnChanged([this] { refresh(); });
    refresh();
}

// Without this, a later action on the controller would call refresh on a destroyed widget.
NineBallPanelWidget::~NineBallPanelWidget() { m_controller.setOnChanged({}); }

double NineBallPanelWidget::ballOpacity(int ball) const {
    const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(ballButton(ball)->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void NineBallPanelWidget::refresh() {
    for (int ball = 1; ball <= NineBallPanelController::kBallCount; ++ball) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(ballButton(ball)->graphicsEffect());
        if (effect) effect->setOpacity(m_controller.ballAlpha(ball));
    }
    // A checkable button flips itself on a click; the controller's state decides.
    m_possession->setChecked(m_controller.possessionSelected());
}
