#pragma once
#include "scoreboard/ScoreboardBase.h"

#include <QSizeF>

// A long strip for set-based sports: each team's logo on a square of its colour, its name
// and score, then one line about the sets (who leads and by how much, a tie, or the first
// set). The game description sits in a black tab above the left end when there is one.
// Scores run 0 to 999.
class LongboardII : public ScoreboardBase {
public:
    explicit LongboardII(ScoreboardServices services);


    static constexpr double kDesignWidth = 554;
    static constexpr double kDesignHeight = 47;
    // Set once the first board has given the store its first-run game type and description.
    static constexpr const char* kValuesSetKey = "LongboardIIValuesSetKey";

    void updateScoreboard() override;
    double teamLabelFontsize() const override { return 18; }
    void createLabels() override;
    std::optional<TeamLogoLayout> teamLogoLayout() const override;
    // Also sizes the description tab to its text.
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("Longboard II"); }
    // 1000 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    // Store and announce the set score, then rewrite the set line.
    void setHomeSetScore(int64_t homeSetScore) override;
    void setAwaySetScore(int64_t awaySetScore) override;
    void updateScoreboardUI() override;

    // The set line, from the game type, the set scores and the team names.
    void setScoreUpdate();
    // "<name> LEAD" for a plural name (ending in s), else "<name> LEADS".
    static QString getLeadString(const QString& name);

    // The description tab's size in design units.
    QSizeF descriptionSize() const { return m_descriptionSize; }
    bool descriptionIsShown() const { return m_descriptionIsShown; }

private:

    QSizeF m_descriptionSize{200, 20};
    bool m_descriptionIsShown = false;
};
