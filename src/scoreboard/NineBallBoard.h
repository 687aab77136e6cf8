#pragma once
#include "scoreboard/ScoreboardBase.h"

#include <memory>

// The nine-ball pool board: a long strip with each player's logo and name on a panel of
// their colour, both scores, the game description in a black centre box with a white arrow
// beside it pointing at the player at the table, and under the box a white tray with the
// balls still on the table, 1 to 9, each in its own place. Scores run 0 to 999.
//
// The rack and the arrow are images rebuilt on request (`updateDynamicImageView`,
// `updatePossessionImageView`) from the store's ball mask and possession; the caller then
// asks for `updateScoreboard`.
class NineBallBoard : public ScoreboardBase {
public:
    explicit NineBallBoard(ScoreboardServices services);


    static constexpr double kDesignWidth = 700;
    static constexpr double kDesignHeight = 58;
    // The rack image: one 100 x 100 place per ball, 110 units apart.
    static constexpr double kRackWidth = 980;
    static constexpr double kRackHeight = 100;
    static constexpr double kBallPitch = 110;
    static constexpr int kBallCount = 9;
    static constexpr QRectF kRackFrame{252, 36, 196, 20};
    static constexpr QRectF kPossessionFrame{285, 3, 130, 24};

    double teamLabelFontsize() const override { return 17; }
    void createLabels() override;
    std::optional<TeamLogoLayout> teamLogoLayout() const override;
    QImage createBackgroundImage() override;
    QString scoreboardName() const override { return QStringLiteral("NineBallBoard"); }
    // 1000 or more is refused: nothing changes.
    int64_t drawnScoreLimit() const override;
    void updateScoreboardUI() override;
    // Not opaque, aspect-fit, unclipped, at the rectangle.
    void setImageAttributes(ImageView& imageView, const QRectF& withRect) override;
    // The rack view shows a new `nineBallImage`; no render until `updateScoreboard`.
    void updateDynamicImageView() override;
    // The arrow view shows a new `possessionImage`; no render until `updateScoreboard`.
    void updatePossessionImageView() override;

    // The balls of the stored mask in their places; pocketed places stay empty.
    QImage nineBallImage() const;
    // A white triangle at the end of the centre box facing the player at the table.
    QImage possessionImage() const;

    // White, centred, "HelveticaNeue-Bold" 17, shrinking to a quarter to fit its width.
    static std::shared_ptr<Label> createTeamLabel(const QRectF& frame);
    static std::shared_ptr<Label> createScoreLabel(const QRectF& frame);
    // White, centred, "HelveticaNeue" 14; does not shrink.
    static std::shared_ptr<Label> createDescriptionLabel(const QRectF& frame);

private:
};
