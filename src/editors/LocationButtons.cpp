/*
 * Builds six checkable, auto-exclusive buttons, one for each location value 0 to 5. A click emits
 * locationPicked, while setLocation only checks a button and emits nothing.
 */
#include "editors/LocationButtons.h"

#include <QGridLayout>
#include <QPushButton>

LocationButtons::LocationButtons(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        const auto location = static_cast<ScoreboardLocation>(i);
        auto* button = new QPushButton(scoreboardLocationName(location));
        button->setObjectName(QStringLiteral("location%1").arg(i));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        m_buttons[static_cast<size_t>(i)] = button;
        // i / 3 gives the row and i % 3 the column, so location 4 sits at row 1, column 1.
        grid->addWidget(button, i / 3, i % 3);
        connect(button, &QPushButton::clicked, this, [this, location] { emit locationPicked(location); });
    }
}

void LocationButtons::setLocation(ScoreboardLocation location) {
    if (isValidLocation(location)) m_buttons[static_cast<size_t>(location)]->setChecked(true);
}
