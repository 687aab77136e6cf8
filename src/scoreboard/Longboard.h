#pragma once
#include "scoreboard/ScoreboardBase.h"

class QPainter;

// A long, low strip for any sport that needs only names and scores: the away name on its
// colour and its score, the home name on its colour and its score, a disc with our mark,
// the game description and a box with the game type and period number.
// Scores run 0 to 999.
class Longboard : public ScoreboardBase {
public:
    explicit Longboard(ScoreboardServices services);


    static constexpr double kDesignWidth = 610;
    static constexpr double kDesignHeight = 42;

    void updateScoreboard() override;
    double teamLabelFontsize() const override { return 18; }
    void createLabels() override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Longboard"); }
    // 1000 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    void updateScoreboardUI() override;

    // White, centred, "HelveticaNeue-Bold" 18, shrinking to a quarter to fit its width.
    static std::shared_ptr<Label> createUILabel(const QRectF& frame);
    // The game-type box's text: the game type, a blank and the period number.
    void setGameTypeString();

    // Our own mark in white, fitted into the box.
    static void drawMark(QPainter& painter, const QRectF& box);

private:
};
