#pragma once
#include "scoreboard/ScoreboardBase.h"

#include <QColor>

// A tall board for timed sports with large team logos: each team's logo, name and score on
// a panel of its colour, then a black box with the period, the game clock and, when
// switched on, a yellow shot clock. A lower band shows each team's counter and the game
// description when they have text. Scores run 0 to 999.
//
// The board's width is decided when it is made: 580 with the shot clock, 540 without.
class Logoboard : public ScoreboardBase {
public:
    explicit Logoboard(ScoreboardServices services);

    using ScoreboardBase::setPeriodLabelText;

    static constexpr double kDesignHeight = 70;
    static constexpr double kWidthWithShotClock = 580;
    static constexpr double kWidthWithoutShotClock = 540;
    // The shot clock's digits.
    static QColor shotClockColor() { return QColor(255, 204, 0); }

    void updateScoreboard() override;
    double teamLabelFontsize() const override { return 24; }
    void createLabels() override;
    std::optional<TeamLogoLayout> teamLogoLayout() const override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Logoboard"); }
    // 1000 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    // The ordinal of the period, with the game type when no game clock is shown.
    void setPeriodLabelText() override;
    void updateScoreboardUI() override;
    // A running count-down game clock with less time left than the shot clock takes the
    // shot clock with it.
    void timerLabelDidChange(TQTimerLabel& timerLabel) override;

    // Both counters read "<score type>: <count>".
    void setScoreUpdate();

private:
    void drawScoreboard(QPainter& painter) const;
};
