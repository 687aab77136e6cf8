#pragma once
#include "app/SBRgba.h"
#include "scoreboard/ScoreboardBase.h"

#include <memory>

// A compact baseball and softball block: the game description on a dark strip at the top,
// the away and home rows (name and runs on a panel of each side's colour), a light box with
// the inning over a diamond of three bases lit in the batting side's colour, and a light
// strip with the count, the outs and a counter with its caption (the pitch count at first).
//
// It reuses the store's generic values: runs are the scores, balls and strikes the away and
// home match scores, outs the home set score, the half-inning counter the away set score
// (even: top, odd: bottom), the occupied bases the bits of other value 1, the counter the
// period and its caption the game type. Runs go from 0 to 999.
class BaseboardII : public ScoreboardBase {
public:
    explicit BaseboardII(ScoreboardServices services);

    using ScoreboardBase::setHomeScore;
    using ScoreboardBase::setAwayScore;

    static constexpr double kDesignWidth = 370;
    static constexpr double kDesignHeight = 155;
    // Set once the first board has given the store its first-run caption.
    static constexpr const char* kValuesSetKey = "BaseboardIIValuesSetKey";

    void updateScoreboard() override;
    double teamLabelFontsize() const override { return 26; }
    void createLabels() override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Baseboard II"); }
    // 1000 or more is refused: nothing changes.
    void setHomeScore(int64_t homeScore) override;
    void setAwayScore(int64_t awayScore) override;
    void updateScoreboardUI() override;

    // The count, outs, inning and the counter's visibility, from the store.
    void updateDynamicElements();
    void setCountTypeLabelText();
    void updateBallsAndStrikesLabel();
    void updateOuts();
    void updateInning();
    // The fill of base 1, 2 or 3: the batting side's colour when occupied, else white.
    SBRgba baseColor(uint64_t base) const;
    // Redraws the background, bases included, into the board's image view.
    void updateBaseColors();

    // White, left-aligned, "HelveticaNeue-Bold" 26, shrinking to a quarter to fit its width.
    static std::shared_ptr<Label> createTeamLabel(const QRectF& frame);
    // A team label, right-aligned, at 32.
    static std::shared_ptr<Label> createScoreLabel(const QRectF& frame);
    // A team label in black, centred, at 22.
    static std::shared_ptr<Label> createSetScoreLabel(const QRectF& frame);
    // White, centred, "HelveticaNeue-Bold" 16, shrinking to a quarter to fit its width.
    static std::shared_ptr<Label> createDescriptionLabel(const QRectF& frame);

private:
    void showRuns();
};
