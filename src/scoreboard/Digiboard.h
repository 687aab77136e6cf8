#pragma once
#include "scoreboard/ScoreboardBase.h"

class SegmentDigitLabel;

// The electronic-looking board: a black plate with unlit seven-segment digits, the scores
// lit over them in yellow (up to 199: an unlit "188" per team) and the period in red over
// an unlit "8", the team names above and the game type between the scores. No team colours.
class Digiboard : public ScoreboardBase {
public:
    explicit Digiboard(ScoreboardServices services);


    static constexpr double kDesignWidth = 370;
    static constexpr double kDesignHeight = 130;
    // Origins of the unlit digits, in design units: a score's hundreds place shows only a
    // "1"; the home digits are the away digits moved right by `kHomeShift`.
    static constexpr double kScoreDigitsY = 47;
    static constexpr double kHundredsX = 0, kTensX = 48, kOnesX = 92, kHomeShift = 215;
    static constexpr QPointF kPeriodDigit{171, 17};

    double teamLabelFontsize() const override { return 24; }
    void createLabels() override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Digiboard"); }
    // 200 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    void updateScoreboardUI() override;

private:
};
