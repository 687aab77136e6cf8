#pragma once
#include "scoreboard/ScoreboardBase.h"

class QPainter;

// A two-row board for games scored in points, games and sets: the away side on top, the
// home side below, each row with the name, the match score, the set score and the points
// of the current game. Points count 0, 15, 30, 40, then deuce, advantage ("AD") and game;
// winning a game adds one to the winner's set score. Points are kept as 0 to 99, with 50
// for the side holding the advantage.
class Tennisboard : public ScoreboardBase {
public:
    explicit Tennisboard(ScoreboardServices services);

    static constexpr double kDesignWidth = 304;
    static constexpr double kDesignHeight = 70;

    double teamLabelFontsize() const override { return 22; }
    void createLabels() override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Tennisboard"); }
    // One point more (up) or one step back for a side; the redraw follows after the
    // current event.
    void changeScore(bool up, bool forHome) override;
    // Both points at once, resolved as a game in progress with tennis scoring on (plain
    // counts with it off), then one redraw.
    void setHomeScore(int64_t homeScore, int64_t andAwayScore) override;
    // Outside 0 to 99 is refused: nothing changes.
    void setHomeScore(int64_t homeScore) override;
    void setAwayScore(int64_t awayScore) override;
    void updateScoreboardUI() override;

    // Stores the points of a game in progress: deuce again when both passed 40 alike, a
    // game for the side 20 or more ahead past 40, else the points with the advantage shown.
    // With tennis scoring off both are stored as they are.
    void setScoresFrom(int64_t awayPoints, int64_t homePoints);

    // Names: home colour, left-aligned "Avenir-Black" 22, shrinking to a quarter.
    std::shared_ptr<Label> createTeamLabel(const QRectF& frame) const;
    // Points: home colour, centred "AvenirNextCondensed-Bold" 25.
    std::shared_ptr<Label> createScoreLabel(const QRectF& frame) const;
    // Set and match scores: white "Avenir-Heavy" 24.
    std::shared_ptr<Label> createSetScoreLabel(const QRectF& frame) const;
    // Recolours names and points to the home colour and draws the columns and frame lines.
    QImage drawBackground();

private:
    // Each points label shows its points, or, with tennis scoring on, "AD" for the side
    // ahead in an advantage and nothing for the other side.
    void showPoints();
};
