#pragma once
#include "scoreboard/ScoreboardBase.h"

#include <QColor>
#include <optional>

// The ice-hockey board: each team's logo, name and score on a panel of its colour, then a
// white box with the period and the game clock. A lower band shows each team's counter
// and the game description when they have text. While penalties run, a power-play bar
// above the white box shows the situation ("POWER PLAY", "4 on 4" ...) and the time until
// it next changes, on the colour of the side that has, or will next have, the extra man.
// The bar is the board's shot clock. Scores run 0 to 999.
class Hockeyboard : public ScoreboardBase {
public:
    explicit Hockeyboard(ScoreboardServices services);

    using ScoreboardBase::setPeriodLabelText;

    static constexpr double kDesignWidth = 575;
    static constexpr double kDesignHeight = 80;
    // A penalty time from outside is refused beyond an hour.
    static constexpr double kLongestPenalty = 3600;
    // The power-play bar's height above the board's area.
    static constexpr double kPowerPlayBarHeight = 30;
    // The box outline and dividers.
    static QColor lineColor() { return QColor(142, 142, 147); }

    // What the bar shows for four penalty times: its caption (none: no bar) and the
    // signed seconds until the situation changes, positive on the away colour.
    struct PowerPlay {
        std::optional<QString> caption;
        double time = 0;
    };
    static PowerPlay powerPlay(double away1, double away2, double home1, double home2);

    void updateScoreboard() override;
    double teamLabelFontsize() const override { return 24; }
    void createLabels() override;
    std::optional<TeamLogoLayout> teamLogoLayout() const override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Hockeyboard"); }
    void setShotClockHidden(bool hidden, std::optional<SBRgba> withColor) override;
    // Room for the power-play bar: a board placed at the top shows it whole.
    double heightAboveArea() const override { return kPowerPlayBarHeight; }
    // "away1,away2,home1,home2" in seconds, as the remote sends them. Anything but four
    // finite numbers from 0 to an hour leaves the bar as it was.
    void setPowerPlayClock(const QString& text) override;
    // The remaining seconds of each team's two penalty timers.
    void setPowerPlayClock(double away1, double away2, double home1, double home2) override;
    // 1000 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    // The ordinal of the period, with the game type when no game clock is shown.
    void setPeriodLabelText() override;
    void updateScoreboardUI() override;

    // Both counters read "<score type>: <count>".
    void setScoreUpdate();

private:
    void drawScoreboard(QPainter& painter) const;
};
