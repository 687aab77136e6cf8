/*
 * Builds a two-row set-based board: the constructor reads the four colours from storage, sets the
 * 350 x 100 design area, creates the labels and positions the board. The background is drawn once
 * into an image from fixed paths in design units, painted backing first, then the cells, then the
 * team bands, and the labels sit over those shapes at matching coordinates. Scores are capped
 * through drawnScoreLimit, and the description, game type and period labels exist only for the
 * shared set-up and stay hidden.
 */
#include "scoreboard/Volleyboard.h"

#include "app/SBColors.h"
#include "platform/UserDefaults.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// drawnScoreLimit returns this, so a score of 1000 or more is refused.
constexpr int64_t kVolleyboardScoreLimit = 1000;
const QString kFont = QStringLiteral("Arial-BoldMT");

// The backing's outline reaches every edge of the 350 x 100 design area.
QPainterPath backing() {
    QPainterPath path;
    path.moveTo(350, 0);
    path.cubicTo(350, 23.05, 334.98, 100, 312.93, 100);
    path.lineTo(55.8, 100);
    path.cubicTo(34.89, 100, 11.07, 91.58, 5.7, 56.03);
    path.lineTo(0, 17.89);
    path.cubicTo(0, 14.85, 190.27, 11.58, 195.31, 11.58);
    path.cubicTo(198.33, 11.58, 203.36, 0, 229.54, 0);
    path.closeSubpath();
    return path;
}

// The block of four cells; its outer corners are rounded.
QPainterPath cells() {
    // Set cells run from x 199.34 to 271.34 and score cells from 273.34 to 326.34; the 2-unit gaps
    // at x 271.34 to 273.34 and y 49 to 51 let the backing show between the four cells.
    QPainterPath awaySet;
    awaySet.moveTo(271.34, 7);
    awaySet.lineTo(227.3, 7);
    awaySet.cubicTo(211.92, 7, 199.34, 20.12, 199.34, 36.16);
    awaySet.lineTo(199.34, 49);
    awaySet.lineTo(271.34, 49);
    awaySet.closeSubpath();

    QPainterPath homeSet;
    homeSet.moveTo(271.34, 51);
    homeSet.lineTo(199.34, 51);
    homeSet.lineTo(199.34, 63.45);
    homeSet.cubicTo(199.34, 79.7, 211.92, 93, 227.3, 93);
    homeSet.lineTo(271.34, 93);
    homeSet.closeSubpath();

    QPainterPath awayScore;
    awayScore.moveTo(273.34, 49);
    awayScore.lineTo(326.34, 49);
    awayScore.lineTo(326.34, 29.98);
    awayScore.cubicTo(326.34, 17.34, 316.43, 7, 304.31, 7);
    awayScore.lineTo(273.34, 7);
    awayScore.closeSubpath();

    QPainterPath homeScore;
    homeScore.moveTo(273.34, 93);
    homeScore.lineTo(298.39, 93);
    homeScore.cubicTo(313.76, 93, 326.34, 79.7, 326.34, 63.45);
    homeScore.lineTo(326.34, 51);
    homeScore.lineTo(273.34, 51);
    homeScore.closeSubpath();

    QPainterPath all;
    // Merging the cells into one path lets a single fill paint all four in one colour.
    for (const QPainterPath* cell : {&awaySet, &homeSet, &awayScore, &homeScore}) all.addPath(*cell);
    return all;
}

// The band ends at x 232.66, over the left part of the set cell; since bands are painted after the
// cells they cover it, and the set score label starts at x 233.
QPainterPath awayBand() {
    QPainterPath path;
    path.moveTo(232.66, 49);
    path.cubicTo(232.66, 21.39, 220.24, 9, 192.58, 9);
    path.lineTo(20.54, 9);
    path.cubicTo(15, 24, 13.7, 35.04, 14.99, 49);
    path.closeSubpath();
    return path;
}

// Mirrors the away band below y 51, with its rounded corner at the bottom left.
QPainterPath homeBand() {
    QPainterPath path;
    path.moveTo(14.99, 51);
    path.cubicTo(17.98, 83.53, 41.4, 91, 83.44, 91);
    path.lineTo(192.58, 91);
    path.cubicTo(220.24, 91, 232.66, 78.61, 232.66, 51);
    path.closeSubpath();
    return path;
}
}  // namespace

Volleyboard::Volleyboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    // The stored colour strings are read before the labels exist, since the background drawn later
    // uses these colours.
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    setOtherColor1(SBColors::sbColorFromString(sb().otherColor1()));
    setOtherColor2(SBColors::sbColorFromString(sb().otherColor2()));
    // The area is set before the labels are created and the board is positioned, since both work
    // in this design size.
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

std::shared_ptr<Label> Volleyboard::createTeamLabel(const QRectF& frame) {
    // A team label is a score label with its font size raised from 27 to 30 and a black shadow
    // added.
    auto label = createScoreLabel(frame);
    label->setFont(kFont, 30);
    label->setShadowColor(Qt::black);
    label->setShadowOffset(QPointF(1, 1));
    return label;
}

std::shared_ptr<Label> Volleyboard::createScoreLabel(const QRectF& frame) {
    return Label::boardLabel(frame, Qt::white, Qt::AlignHCenter, kFont, 27);
}

std::shared_ptr<Label> Volleyboard::createSetScoreLabel(const QRectF& frame) {
    auto label = createScoreLabel(frame);
    label->setFont(kFont, 34);
    return label;
}

void Volleyboard::createLabels() {
    setAwayLabel(createTeamLabel(QRectF(30, 9, 185, 40)));
    setHomeLabel(createTeamLabel(QRectF(30, 51, 185, 40)));
    // Away frames start at y 7 or 9 and end at y 49 or 51; home frames end at y 91 or 93, the
    // bottom edge of the bands and cells.
    setAwaySetScoreLabel(createSetScoreLabel(QRectF(233, 7, 38, 44)));
    setHomeSetScoreLabel(createSetScoreLabel(QRectF(233, 51, 38, 42)));
    setAwayScoreLabel(createScoreLabel(QRectF(274, 7, 44, 44)));
    setHomeScoreLabel(createScoreLabel(QRectF(274, 51, 44, 42)));
    // Not shown on this board; they exist so the shared set-up has labels to fill.
    auto description = createScoreLabel(QRectF(0, 0, 100, 50));
    auto gameType = createScoreLabel(QRectF(0, 0, 100, 50));
    auto period = createScoreLabel(QRectF(0, 0, 100, 50));
    // The unused labels are hidden before they are handed over, so their first fill raises no
    // render flag.
    for (const auto& hidden : {description, gameType, period}) hidden->setHidden(true);
    setGameDescriptionLabel(description);
    setGameTypeLabel(gameType);
    setPeriodLabel(period);

    // Gives the store the game type "Set" on first run, recorded under kValuesSetKey.
    setFirstRunGameType(kValuesSetKey, QStringLiteral("Set"));

    // Runs only after every label has been handed over, so the stored values reach all of them.
    syncStorageDataWithUIElemnts();
}

int64_t Volleyboard::drawnScoreLimit() const {
    return kVolleyboardScoreLimit;
}

void Volleyboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    // The shared update runs first, then the scores are shown.
    showScores();
}

QImage Volleyboard::createBackgroundImage() {
    // The image has the design size scaled by backgroundImageScale, and the drawing lambda uses
    // this board's current colours.
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(),
                              [&](QPainter& p) { drawBackground(p); });
}

void Volleyboard::drawBackground(QPainter& p) const {
    // Antialiasing smooths the many curved outlines.
    p.setRenderHint(QPainter::Antialiasing);
    // The backing is three-quarters opaque whatever alpha its colour carries.
    p.fillPath(backing(), otherColor2().addAlpha(0.75).toQColor());
    p.fillPath(cells(), otherColor1().toQColor());
    // Bands are painted after the cells so they cover the cells' left parts.
    p.fillPath(awayBand(), colorAway().toQColor());
    p.fillPath(homeBand(), colorHome().toQColor());
}
