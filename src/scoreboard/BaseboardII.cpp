/*
 * Draws the compact baseball board from generic store fields. The constructor turns the stored
 * colour strings into the away and home colours before it creates the labels and lays out the
 * board. createLabels builds every label, seeds the counter's caption for a first run, syncs with
 * the store and fills the count, outs and inning texts. updateScoreboard refreshes those texts
 * before the base class update. createBackgroundImage repaints the strips, the bases and the team
 * panels from the current state, and updateBaseColors places a fresh background in the image view.
 * That call is the only way the base fills change.
 */
#include "scoreboard/BaseboardII.h"

#include "app/SBColors.h"
#include "platform/UserDefaults.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr int64_t kRunLimit = 1000;
// Space between a name's box and its score's.
constexpr double kNameGap = 6;
constexpr SBRgba kWhite = SBRgba::fromWhite(1);
// The platform's light grey, for the outlines of the panels and bases.
const QColor kLightGrey = QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3);

// Counts are never negative on the board.
QString count(int64_t value) { return QString::number(std::max<int64_t>(value, 0)); }

// White at the top, fading through the halfway shade to `grey` at the bottom of `rect`.
void fillGradient(QPainter& p, const QRectF& rect, double grey, double middleAt) {
    // Gradient stops are fractions of the rect's height: white from 1%, then the half blend of
    // white and the bottom shade at middleAt, then the bottom shade at the end. For the lower
    // strip (35 tall, middleAt 0.7), the blend sits 24.5 units down.
    const SBRgba bottom = SBRgba::fromWhite(grey);
    QLinearGradient gradient(QPointF(0, rect.top()), QPointF(0, rect.bottom()));
    gradient.setColorAt(0.01, kWhite.toQColor());
    gradient.setColorAt(middleAt, kWhite.blendedColorWithFraction(0.5, bottom).toQColor());
    gradient.setColorAt(1.0, bottom.toQColor());
    p.fillRect(rect, gradient);
}

void drawBase(QPainter& p, const QPointF& centre, const SBRgba& fill) {
    // A diamond 35 wide and 30 tall around its centre. First and third base sit at y 97, 46 apart,
    // and second base sits 19 higher, midway between them.
    QPainterPath diamond;
    diamond.moveTo(centre.x(), centre.y() - 15);
    diamond.lineTo(centre.x() + 17.5, centre.y());
    diamond.lineTo(centre.x(), centre.y() + 15);
    diamond.lineTo(centre.x() - 17.5, centre.y());
    diamond.closeSubpath();
    p.fillPath(diamond, fill.toQColor());
    p.strokePath(diamond, QPen(kLightGrey, 2));
}

void drawPanel(QPainter& p, const QRectF& rect, const SBRgba& color) {
    p.fillRect(rect, color.toQColor());
    // The brush is cleared so that drawRect strokes only an outline over the fill. The painter
    // keeps this pen for later calls.
    p.setPen(QPen(kLightGrey, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect);
}
}  // namespace

BaseboardII::BaseboardII(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    // The panels and the occupied bases are drawn in these two colours.
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

std::shared_ptr<Label> BaseboardII::createTeamLabel(const QRectF& frame) {
    return Label::boardLabel(frame, Qt::white, Qt::AlignLeft, QStringLiteral("HelveticaNeue-Bold"), 26);
}

std::shared_ptr<Label> BaseboardII::createScoreLabel(const QRectF& frame) {
    auto label = createTeamLabel(frame);
    label->setTextAlignment(Qt::AlignRight);
    label->setFontSize(32);
    return label;
}

std::shared_ptr<Label> BaseboardII::createSetScoreLabel(const QRectF& frame) {
    auto label = createTeamLabel(frame);
    label->setTextColor(Qt::black);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFontSize(22);
    return label;
}

std::shared_ptr<Label> BaseboardII::createDescriptionLabel(const QRectF& frame) {
    return Label::boardLabel(frame, Qt::white, Qt::AlignHCenter, QStringLiteral("HelveticaNeue-Bold"), 16);
}

void BaseboardII::createLabels() {
    // Names stop short of the scores beside them, so a long name never runs into them.
    setAwayLabel(createTeamLabel(QRectF(20, 28, 185 - kNameGap, 34)));
    setHomeLabel(createTeamLabel(QRectF(20, 79, 185 - kNameGap, 34)));
    setAwayScoreLabel(createScoreLabel(QRectF(205, 28, 50, 34)));
    setHomeScoreLabel(createScoreLabel(QRectF(205, 79, 50, 34)));
    // Strip widths: the count spans x 5 to 85, the outs 85 to 215, the caption 230 to 320 and the
    // counter 320 to 370. The inning sits at the top of the light box, x 265 to 370.
    setAwayMatchScoreLabel(createSetScoreLabel(QRectF(5, 120, 80, 35)));
    setAwaySetScoreLabel(createSetScoreLabel(QRectF(265, 22, 105, 39)));
    setHomeSetScoreLabel(createSetScoreLabel(QRectF(85, 120, 130, 35)));
    setGameTypeLabel(createSetScoreLabel(QRectF(230, 120, 90, 35)));
    setPeriodLabel(createSetScoreLabel(QRectF(320, 120, 50, 35)));

    // Runs before syncStorageDataWithUIElemnts, so on a first run the caption is already in the
    // store when the labels are synced.
    setFirstRunGameType(kValuesSetKey, QStringLiteral("Pitches"));

    setGameDescriptionLabel(createDescriptionLabel(QRectF(1, 0, 255, 20)));
    syncStorageDataWithUIElemnts();
    // A new board shows the count, outs and inning at once, without waiting for an update.
    updateDynamicElements();
}

void BaseboardII::updateScoreboard() {
    updateDynamicElements();
    ScoreboardBase::updateScoreboard();
}

void BaseboardII::updateDynamicElements() {
    setCountTypeLabelText();
    updateBallsAndStrikesLabel();
    updateOuts();
    updateInning();
}

void BaseboardII::setCountTypeLabelText() {
    // An empty game type hides both the caption and the counter; any other caption shows both.
    const bool none = sb().gameType() == QLatin1String("");
    gameTypeLabel().setHidden(none);
    periodLabel().setHidden(none);
}

void BaseboardII::updateBallsAndStrikesLabel() {
    // Balls come from the away match score and strikes from the home match score. Each is clamped
    // at 0, so -1 and 2 read "0-2".
    awayMatchScoreLabel().setText(count(sb().awayMatchScore()) + QLatin1Char('-') + count(sb().homeMatchScore()));
}

void BaseboardII::updateOuts() {
    const int64_t outs = sb().homeSetScore();
    // Only exactly one takes the singular: 0 reads "0 Outs", 1 reads "1 Out" and 2 reads "2 Outs".
    homeSetScoreLabel().setText(count(outs) + (outs == 1 ? QStringLiteral(" Out") : QStringLiteral(" Outs")));
}

void BaseboardII::updateInning() {
    // The counter starts at 0 for the top of the first inning: 0 gives "TOP 1", 1 gives "BOT 1"
    // and 4 gives "TOP 3".
    const int64_t half = std::max<int64_t>(sb().awaySetScore(), 0);
    awaySetScoreLabel().setText((half % 2 ? QStringLiteral("BOT ") : QStringLiteral("TOP ")) +
                                QString::number(half / 2 + 1));
}

SBRgba BaseboardII::baseColor(uint64_t base) const {
    // Base numbers outside 1 to 3 read no bits and stay white.
    if (base < 1 || base > 3) return kWhite;
    // Bit 0 is first base, bit 1 second and bit 2 third, so a value of 5 (binary 101) lights first
    // and third.
    const bool occupied = (static_cast<uint64_t>(sb().otherValue1()) >> (base - 1)) & 1;
    if (!occupied) return kWhite;
    // An odd counter is a bottom half, where the home side bats; an even one is a top half, with
    // the away side batting.
    return sb().awaySetScore() % 2 ? colorHome() : colorAway();
}

void BaseboardII::updateBaseColors() {
    // Does nothing until an image view exists.
    if (scoreboardImageView()) scoreboardImageView()->setImage(createBackgroundImage());
}

void BaseboardII::showRuns() {
    homeScoreLabel().setText(QString::number(homeScore()));
    awayScoreLabel().setText(QString::number(awayScore()));
}

void BaseboardII::setHomeScore(int64_t value) {
    // A refused value changes neither the store nor the label. An accepted one goes to the base
    // class first and is then shown, clamped at 0.
    if (value >= kRunLimit) return;
    ScoreboardBase::setHomeScore(value);
    homeScoreLabel().setText(count(homeScore()));
}

void BaseboardII::setAwayScore(int64_t value) {
    if (value >= kRunLimit) return;
    ScoreboardBase::setAwayScore(value);
    awayScoreLabel().setText(count(awayScore()));
}

void BaseboardII::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showRuns();
}

QImage BaseboardII::createBackgroundImage() {
    const QString description = sb().gameDescription();
    // The description label's visibility is set while drawing, so each redraw follows the current
    // description.
    const bool showDescription = !description.isEmpty();
    gameDescriptionLabel().setHidden(!showDescription);

    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(), [&](QPainter& p) {
        // The light strip and box, with the three bases.
        fillGradient(p, QRectF(0, 120, 370, 35), 0.776, 0.7);
        // The box gradient covers rows 20 to 120, the same rows as the two team panels to its
        // left, which end at x 265.
        fillGradient(p, QRectF(265, 20, 105, 100), 0.897, 0.73);
        drawBase(p, QPointF(340.5, 97), baseColor(1));
        drawBase(p, QPointF(317.5, 78), baseColor(2));
        drawBase(p, QPointF(294.5, 97), baseColor(3));
        // The team rows.
        drawPanel(p, QRectF(0, 70, 265, 50), colorHome());
        drawPanel(p, QRectF(0, 20, 265, 50), colorAway());
        if (showDescription) {
            QPainterPath strip;
            // Drawn only when there is a description; without one, the top 20 units stay
            // transparent.
            strip.addRoundedRect(QRectF(0, 0, 265, 20), 1, 1);
            p.fillPath(strip, QColor::fromRgbF(0, 0, 0, 0.6f));
        }
    });
}
