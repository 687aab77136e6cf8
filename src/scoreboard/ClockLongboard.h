#pragma once
#include "scoreboard/ScoreboardBase.h"

// A long strip with a game clock for timed team sports: each team's logo on a square of its
// colour, its name and score, then a dark box with the period and the clock. A second row
// on a black band shows each team's counter of the score type (fouls, say) and the game
// description, when there is any of them. Scores run 0 to 999.
class ClockLongboard : public ScoreboardBase {
public:
    explicit ClockLongboard(ScoreboardServices services);

    using ScoreboardBase::setPeriodLabelText;

    static constexpr double kDesignWidth = 554;
    static constexpr double kDesignHeight = 48;

    void updateScoreboard() override;
    double teamLabelFontsize() const override { return 18; }
    void createLabels() override;
    std::optional<TeamLogoLayout> teamLogoLayout() const override;
    // Also decides whether the second row shows.
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Longboard (Clock)"); }
    // 1000 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    // Announces the period, then shows it as an ordinal, with the game type when there
    // is no clock beside it.
    void setPeriodLabelText() override;
    void updateScoreboardUI() override;

    // The counters' texts: "<score type>: <set score>".
    void setScoreUpdate();
    // The second row (band, counters or description) was shown at the last background.
    bool descriptionIsShown() const { return m_descriptionIsShown; }

private:
    bool clockShown() const;

    bool m_descriptionIsShown = false;
};
