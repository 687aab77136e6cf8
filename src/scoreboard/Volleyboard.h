#pragma once
#include "scoreboard/ScoreboardBase.h"

class QPainter;

// A two-row board for set-based games: the away team on top, the home team below, each
// row with the name on a band of the team's colour, then the set score and the score in
// cells of other colour 1, all on a translucent backing of other colour 2. Scores run 0 to
// 999; no clocks, logos, game type, period or description are shown.
class Volleyboard : public ScoreboardBase {
public:
    explicit Volleyboard(ScoreboardServices services);


    static constexpr double kDesignWidth = 350;
    static constexpr double kDesignHeight = 100;
    // Set once the first board has given the store its first-run game type.
    static constexpr const char* kValuesSetKey = "VolleyboardValuesSetKey";

    double teamLabelFontsize() const override { return 30; }
    void createLabels() override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Volleyboard"); }
    // 1000 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    void updateScoreboardUI() override;

    // White, centred "Arial-BoldMT" 30 with a black shadow at 1, 1, shrinking to a quarter.
    static std::shared_ptr<Label> createTeamLabel(const QRectF& frame);
    // White, centred "Arial-BoldMT" 27, shrinking to a quarter.
    static std::shared_ptr<Label> createScoreLabel(const QRectF& frame);
    // A score label in "Arial-BoldMT" 34.
    static std::shared_ptr<Label> createSetScoreLabel(const QRectF& frame);
    // The backing, the four cells and the two team bands, in design units.
    void drawBackground(QPainter& painter) const;

private:
};
