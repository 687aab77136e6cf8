/*
 * Builds the nine-ball board. `createLabels` makes the names, scores and description, then the
 * rack and arrow image views, each given its frame and first image, and finally syncs with the
 * store. `nineBallImage` and `possessionImage` redraw their pictures from the stored ball mask and
 * possession each time they are called. The background holds the team panels, the black centre box
 * and the white tray at design size, and takes the team colours when it is painted.
 */
#include "scoreboard/NineBallBoard.h"

#include "app/SBColors.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/PoolBallImages.h"
#include "scoreboard/SBStorage.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {
constexpr int64_t kNineBallScoreLimit = 1000;
// Space between a name's box and its score's.
constexpr double kNineBallNameGap = 6;
// The arrow is made before the board knows its output size: drawn finely enough for 4K.
constexpr double kArrowScale = 4;
}  // namespace

NineBallBoard::NineBallBoard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

std::shared_ptr<Label> NineBallBoard::createTeamLabel(const QRectF& frame) {
    return Label::boardLabel(frame, Qt::white, Qt::AlignHCenter, QStringLiteral("HelveticaNeue-Bold"), 17);
}

// Scores use the team label's style unchanged.
std::shared_ptr<Label> NineBallBoard::createScoreLabel(const QRectF& frame) { return createTeamLabel(frame); }

std::shared_ptr<Label> NineBallBoard::createDescriptionLabel(const QRectF& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(QStringLiteral("HelveticaNeue"), 14);
    return label;
}

void NineBallBoard::setImageAttributes(ImageView& imageView, const QRectF& withRect) {
    imageView.setContentMode(ContentMode::ScaleAspectFit);
    imageView.setClipsToBounds(false);
    imageView.setFrame(withRect);
}

std::optional<ScoreboardBase::TeamLogoLayout> NineBallBoard::teamLogoLayout() const {
    // The logos sit at 10 to 50 on the away panel (0 to 300) and at 650 to 690 on the home panel
    // (400 to 700), 3 units inside the 30-high strip.
    return TeamLogoLayout{{QRectF(10, 3, 40, 24), {}, {}}, {QRectF(650, 3, 40, 24), {}, {}}};
}

void NineBallBoard::createLabels() {
    // Each name stops short of its score, so a long name never runs into it.
    setAwayLabel(createTeamLabel(QRectF(58, 0, 193 - kNineBallNameGap, 30)));
    setHomeLabel(createTeamLabel(QRectF(449 + kNineBallNameGap, 0, 193 - kNineBallNameGap, 30)));
    setAwayScoreLabel(createScoreLabel(QRectF(251, 0, 30, 30)));
    setHomeScoreLabel(createScoreLabel(QRectF(419, 0, 30, 30)));
    setGameDescriptionLabel(createDescriptionLabel(QRectF(300, 0, 100, 30)));

    updateLogoViews();

    // The rack frame is 196 x 20 and the rack image 980 x 100. Both have a 9.8 ratio, so aspect
    // fit fills the frame exactly at one fifth, inside the tray (245 to 455, y 34 to 58).
    setImageAttributes(dynamicImageView(), kRackFrame);
    updateDynamicImageView();
    dynamicImageView().setHidden(false);

    setImageAttributes(possessionImageView(), kPossessionFrame);
    updatePossessionImageView();
    possessionImageView().setHidden(false);

    syncStorageDataWithUIElemnts();
}

int64_t NineBallBoard::drawnScoreLimit() const {
    return kNineBallScoreLimit;
}

void NineBallBoard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
}

void NineBallBoard::updateDynamicImageView() { dynamicImageView().setImage(nineBallImage()); }

void NineBallBoard::updatePossessionImageView() { possessionImageView().setImage(possessionImage()); }

QImage NineBallBoard::nineBallImage() const {
    // Bit i stands for ball i + 1. A mask of 5 (bits 0 and 2) draws balls 1 and 3 at x 0 and 220.
    // Bits above the ninth are never read.
    const auto mask = static_cast<uint64_t>(sb().nineBallBitmask());
    // Drawn at one pixel per unit: the view shows it at a fifth, so it stays sharp.
    return ImageContext::draw(QSizeF(kRackWidth, kRackHeight), 1.0, [&](QPainter& p) {
        for (int i = 0; i < kBallCount; ++i) {
            // A cleared bit leaves its place empty, so the other balls keep their positions.
            if (!(mask & (uint64_t{1} << i))) continue;
            const QImage ball = PoolBallImages::imageNamed(QStringLiteral("NBBall%1").arg(i + 1));
            // Ball 9 lands at x 880 and ends at 980, the rack's width, for a 100-wide ball image.
            p.drawImage(QPointF(kBallPitch * i, 0), ball);
        }
    });
}

QImage NineBallBoard::possessionImage() const {
    const bool home = sb().homeHasPossession();
    return ImageContext::draw(kPossessionFrame.size(), kArrowScale, [&](QPainter& p) {
        // Frame x 285 on the board is 0 in the image. The home triangle spans board x 405 to 415,
        // just inside the home panel, with its tip at the frame's right edge. The away one mirrors
        // it at 285 to 295, with its tip at the left edge. Both are 24 high.
        const QPolygonF arrow = home ? QPolygonF({QPointF(120, 0), QPointF(120, 24), QPointF(130, 12)})
                                     : QPolygonF({QPointF(10, 0), QPointF(10, 24), QPointF(0, 12)});
        QPainterPath path;
        path.addPolygon(arrow);
        path.closeSubpath();
        p.fillPath(path, Qt::white);
    });
}

QImage NineBallBoard::createBackgroundImage() {
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(), [&](QPainter& p) {
        // The black box (300 to 400), the tray below the strip and the two team panels don't
        // overlap, so their order does not change the picture.
        p.fillRect(QRectF(300, 0, 100, 30), Qt::black);
        QPainterPath tray;
        tray.addRoundedRect(QRectF(245, 34, 210, 24), 10, 10);
        p.fillPath(tray, Qt::white);
        p.fillRect(QRectF(0, 0, 300, 30), colorAway().toQColor());
        p.fillRect(QRectF(400, 0, 300, 30), colorHome().toQColor());
    });
}
