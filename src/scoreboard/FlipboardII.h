#pragma once
#include "app/SBRgba.h"
#include "scoreboard/ScoreboardBase.h"

#include <array>

class QPainter;

// The flip-card board with set scores: the Flipboard's names, two-digit scores on pairs of
// notched cards and period disc, plus each team's set score (0 to 9) on a small card of its
// own between the score cards, and the game type under the disc.
class FlipboardII : public ScoreboardBase {
public:
    explicit FlipboardII(ScoreboardServices services);


    static constexpr double kDesignWidth = 370;
    static constexpr double kDesignHeight = 130;
    // Set once the first board of this style has given the store its first-run game type.
    static constexpr const char* kValuesSetKey = "FlipboardIIValuesSetKey";

    double teamLabelFontsize() const override { return 24; }
    void createLabels() override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Flipboard II"); }
    // 100 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    // Two digits with the cards' kerning.
    void drawScore(Label& label, int64_t score) const override;
    // Above 9 is refused: nothing changes.
    void setHomeSetScore(int64_t homeSetScore) override;
    void setAwaySetScore(int64_t awaySetScore) override;
    void updateScoreboardUI() override;

private:
    // The small cards from the store: a kept set score above 9 (from another style) shows
    // as 9 and stays in the store as it is.
    void showSetScores();
};
