#pragma once
#include "scoreboard/ScoreboardTypes.h"

#include <QWidget>
#include <array>

class QPushButton;

// Six buttons laid out like the corners and edge centres of the video, checked at the
// current location. Object names "location0" to "location5".
class LocationButtons : public QWidget {
    Q_OBJECT
public:
    explicit LocationButtons(QWidget* parent = nullptr);
    void setLocation(ScoreboardLocation location);
    QPushButton* button(ScoreboardLocation location) const { return m_buttons[static_cast<size_t>(location)]; }

signals:
    void locationPicked(ScoreboardLocation location);

private:
    std::array<QPushButton*, 6> m_buttons{};
};
