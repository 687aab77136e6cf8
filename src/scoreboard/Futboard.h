#pragma once
#include "scoreboard/ScoreboardBase.h"

#include <QColor>

// The compact halves board: a light band with the team names between two small tabs in the
// team colours, a green score box in its middle with the scores either side of a colon, and
// above the band a dark tab with the period's ordinal and the game type ("2nd Half").
// Scores run 0 to 999. The period label itself stays hidden; the board reads it.
class Futboard : public ScoreboardBase {
public:
    explicit Futboard(ScoreboardServices services);


    static constexpr double kDesignWidth = 400;
    static constexpr double kDesignHeight = 75;
    // Set once the first board of this style has given the store its first-run game type.
    static constexpr const char* kValuesSetKey = "FutboardValuesSetKey";

    // Centred, clear, shrinking to fit its width down to a quarter, baselines centred.
    static std::shared_ptr<Label> createUILabel(const QRectF& frame, const QString& font, double size,
                                                const QColor& andColor);

    void updateScoreboard() override;
    double teamLabelFontsize() const override { return 24; }
    void createLabels() override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Futboard"); }
    // 1000 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    void updateScoreboardUI() override;

    // The line above the band: "<ordinal of the period> <game type>", empty without a game
    // type. The dark tab behind it is drawn only while there is a line, so the background is
    // redrawn when the line appears or goes.
    void setGameTypeLabelText();
    // The background in design units at `scale` pixels per unit.
    QImage drawScoreboard(double scale) const;

private:
    bool m_tabDrawn = false;
};
