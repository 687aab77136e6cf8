#pragma once
#include "scoreboard/ScoreboardBase.h"

#include <memory>

// A dark green board with three framed black windows: the two scores and the period in red
// seven-segment digits, the team names above the score windows and the game type under the
// period. No team colours, clocks, logos or description. Scores run 0 to 999.
class Baseboard : public ScoreboardBase {
public:
    explicit Baseboard(ScoreboardServices services);


    static constexpr double kDesignWidth = 370;
    static constexpr double kDesignHeight = 130;
    // The free seven-segment cut is taller and wider per digit than the face the layout was
    // drawn for; these sizes put its digits in the windows as that face's 80 and 76 did.
    static constexpr double kScoreFontSize = 56;
    static constexpr double kPeriodFontSize = 52;

    double teamLabelFontsize() const override { return 24; }
    void createLabels() override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Baseboard"); }
    // 1000 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    void updateScoreboardUI() override;

    // White, centred, "Arial-BoldMT" 24, black shadow at 1, 1; shrinks to a quarter to fit.
    static std::shared_ptr<Label> createUILabel(const QRectF& frame);
    // Black, centred, "Arial-BoldMT" 40, no shadow.
    static std::shared_ptr<Label> createBlackUILabel(const QRectF& frame);

private:
};
