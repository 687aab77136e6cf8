#pragma once
#include "scoreboard/ScoreboardBase.h"

class QPainter;

// A wide football board: the team names on a dark bar with a tab of each team's colour at
// its ends, the two scores on a white panel either side of a football emblem, the game
// description on a green tab above and the period and game clock on a green tab below.
// Scores run 0 to 999.
class Soccerboard : public ScoreboardBase {
public:
    explicit Soccerboard(ScoreboardServices services);

    using ScoreboardBase::setPeriodLabelText;

    static constexpr double kDesignWidth = 610;
    static constexpr double kDesignHeight = 100;
    // Set once the first board has given the store its first-run game type.
    static constexpr const char* kValuesSetKey = "SoccerboardValuesSetKey";

    void updateScoreboard() override;
    double teamLabelFontsize() const override { return 36; }
    void createLabels() override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Soccerboard"); }
    // 1000 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    // The period line: the game type alone in period 0, else the ordinal, followed by the
    // game type while the clock is off. Nothing at all while the game type is empty.
    void setPeriodLabelText() override;
    void updateScoreboardUI() override;

    // Centred, clear, shrinking to a quarter to fit its width.
    static std::shared_ptr<Label> createUILabel(const QRectF& frame, const QString& font, double size,
                                                const QColor& color);
    // Puts the game clock at the frame in white, centred "AvenirNext-Bold" 17.
    void createGameClockLabel(const QRectF& frame);
    // Shares the strip under the bar between the period line and the clock, whichever are
    // shown, in the labels' current units. False when neither is shown.
    bool layoutBottomStrip();
    // The background in design units; `withBottomTab` draws the tab under the strip.
    void drawScoreboard(QPainter& painter, bool withBottomTab) const;

private:
};
