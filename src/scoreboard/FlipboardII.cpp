/*
 * Builds the flip-card board that also shows set scores. The background is the plate, the period
 * disc and six notched cards from a fixed table. Each card's outline comes from cardOutline and a
 * Notch. Its fill is a vertical gradient in the team's colours, spanning a line given in the
 * table. Labels reuse Flipboard's label factories. As on Flipboard, the first-run game type is set
 * before the store sync, and the store's set scores are shown right after that sync. Set scores
 * above 9 are refused by the setters, and stored values are clamped to 0 to 9 when shown.
 */
#include "scoreboard/FlipboardII.h"

#include "app/SBColors.h"
#include "platform/UserDefaults.h"
#include "scoreboard/Flipboard.h"
#include "scoreboard/FlipboardCommon.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/Label.h"
#include "scoreboard/PaintLayer.h"
#include "scoreboard/SBStorage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr int64_t kFlipboardIIScoreLimit = 100;
// Limits both the setters and showSetScores.
constexpr int64_t kSetScoreLimit = 9;

using flipboard_common::grey;
using flipboard_common::twoDigits;

// Where a card's top edge lets the flip ring through, relative to its top left corner: a
// slot down to `slotDepth`, opening into a ring of the given half-width and lowest point.
struct Notch {
    double slotLeft, slotRight, slotDepth;
    double ringCentreX, ringCentreY, ringRadiusX, ringBottom;
};
// The large notch has the same shape as Flipboard::drawPanel's notch, measured from the card's top
// left: slot at 23 to 25, ring centre (24, 7), radius 3, bottom 10. The small notch is that notch
// scaled to the 25 by 30 card from 49 by 72, so by about 0.51 across and 0.417 down. For example,
// 24 × 0.51 gives 12.245 and 7 × 0.417 gives 2.92.
constexpr Notch kLargeNotch{23, 25, 4.17, 24, 7, 3, 10};
constexpr Notch kSmallNotch{11.73, 12.76, 1.74, 12.245, 2.92, 1.535, 4.17};

// gradientTop and gradientBottom are absolute y values in the board, not offsets within the card.
// notch refers to one of the two constexpr notches, which live for the whole program.
struct Card {
    QRectF rect;
    bool home;
    double gradientTop, gradientBottom;
    const Notch& notch;
};

// The outline goes clockwise: along the top edge to the slot, down the slot, around the ring and
// back up, then on to the right edge. 0.5523 is the usual cubic control ratio for a quarter
// ellipse. For the large notch, ry = 10 − 7 = 3, and drop = 7 − 4.17 = 2.83 is how far the ring's
// centre sits below the slot's bottom.
QPainterPath cardOutline(const QRectF& r, const Notch& n) {
    const double l = r.left(), t = r.top();
    const double slotLeft = l + n.slotLeft, slotRight = l + n.slotRight, slotBottom = t + n.slotDepth;
    const double cx = l + n.ringCentreX, cy = t + n.ringCentreY;
    const double rx = n.ringRadiusX, ry = n.ringBottom - n.ringCentreY;
    const double kx = 0.5523 * rx, ky = 0.5523 * ry, drop = cy - slotBottom;
    QPainterPath card;
    card.moveTo(l, t);
    card.lineTo(slotLeft, t);
    card.lineTo(slotLeft, slotBottom);
    // Out to the ring's left side, round its bottom and back in to the slot's other side.
    card.cubicTo(slotLeft - 0.6 * (slotLeft - (cx - rx)), slotBottom + 0.2 * drop, cx - rx, cy - 0.45 * drop, cx - rx,
                 cy);
    // Two quarter ellipses form the ring's lower half, from its left side down through (cx, cy +
    // ry) and up to its right side.
    card.cubicTo(cx - rx, cy + ky, cx - kx, cy + ry, cx, cy + ry);
    card.cubicTo(cx + kx, cy + ry, cx + rx, cy + ky, cx + rx, cy);
    // This curve mirrors the first one, back to the bottom of the slot's right side.
    card.cubicTo(cx + rx, cy - 0.45 * drop, slotRight + 0.6 * (cx + rx - slotRight), slotBottom + 0.2 * drop, slotRight,
                 slotBottom);
    card.lineTo(slotRight, t);
    card.lineTo(r.right(), t);
    card.lineTo(r.right(), r.bottom());
    card.lineTo(l, r.bottom());
    card.closeSubpath();
    return card;
}

// Drawn home first, each card in its team's gradient along its own line; the two small
// cards' lines differ in length, so they shade a little differently.
const std::array<Card, 6> kCards{{
    {QRectF(296, 44, 49, 72), true, 44, 116, kLargeNotch},
    {QRectF(239, 44, 49, 72), true, 44, 116, kLargeNotch},
    {QRectF(191, 86, 25, 30), true, 78, 124, kSmallNotch},
    {QRectF(152, 86, 25, 30), false, 81.74, 120.26, kSmallNotch},
    {QRectF(82, 44, 49, 72), false, 44, 116, kLargeNotch},
    {QRectF(25, 44, 49, 72), false, 44, 116, kLargeNotch},
}};

void drawPlateII(QPainter& p) {
    QPainterPath plate;
    // The plate is a plain rounded rectangle over the whole design area, with Flipboard's fill and
    // the same two name bars.
    plate.addRoundedRect(QRectF(0, 0, FlipboardII::kDesignWidth, FlipboardII::kDesignHeight), 20, 20);
    p.fillPath(plate, grey(0.376, 0.5));
    p.fillRect(QRectF(25, 12, 106, 25), Qt::black);
    p.fillRect(QRectF(239, 12, 106, 25), Qt::black);
}

// The white period disc, lit from above, its shadow falling down and to the right.
void drawPeriodDiscII(QPainter& p) {
    // This disc is smaller and higher than Flipboard's, which leaves room for the game type at y
    // 56 and the small cards at y 86. Here the lit disc itself is the shadowed content; no
    // separate black shape is drawn.
    const QRectF disc(164, 9, 42, 42);
    QPainterPath circle;
    circle.addEllipse(disc);
    QLinearGradient light(QPointF(185, 9), QPointF(185, 51));
    light.setColorAt(0, Qt::white);
    light.setColorAt(1, QColor::fromRgbF(0.576f, 0.584f, 0.596f));
    light.setSpread(QGradient::PadSpread);
    PaintLayer::drawWithShadow(p, disc, QColor::fromRgbF(0, 0, 0, 0.8f), QPointF(3, 4), 7,
                               [&](QPainter& layer) { layer.fillPath(circle, light); });
}

void drawCard(QPainter& p, const Card& card, const std::array<SBRgba, 2>& gradient) {
    const double x = card.rect.center().x();
    // With PadSpread, a gradient line longer than the card shows only its middle. For example, the
    // home small card spans y 86 to 116 of a line from 78 to 124, so it never reaches either end
    // colour.
    QLinearGradient fill(QPointF(x, card.gradientTop), QPointF(x, card.gradientBottom));
    fill.setColorAt(0, gradient[0].toQColor());
    fill.setColorAt(1, gradient[1].toQColor());
    fill.setSpread(QGradient::PadSpread);
    p.fillPath(cardOutline(card.rect, card.notch), fill);
}
}  // namespace

FlipboardII::FlipboardII(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

void FlipboardII::createLabels() {
    // The set score frames, 25 wide at x 152 and 191, sit on the small away and home cards.
    setAwayLabel(Flipboard::createUILabel(QRectF(25, 12, 106, 27)));
    setHomeLabel(Flipboard::createUILabel(QRectF(239, 12, 106, 27)));
    setAwayScoreLabel(Flipboard::createUILabel(QRectF(25, 47, 120, 72)));
    setHomeScoreLabel(Flipboard::createUILabel(QRectF(239, 47, 120, 72)));
    setAwaySetScoreLabel(Flipboard::createUILabel(QRectF(152, 91, 25, 25)));
    setHomeSetScoreLabel(Flipboard::createUILabel(QRectF(191, 91, 25, 25)));
    setPeriodLabel(Flipboard::createBlackUILabel(QRectF(164, 7, 42, 46)));
    setGameTypeLabel(Flipboard::createUILabel(QRectF(135, 56, 101, 26)));

    for (Label* name : {&awayLabel(), &homeLabel()}) {
        name->shrinkToFitWidth();
    }

    auto description = Flipboard::createUILabel(QRectF(0, 0, 100, 50));
    description->setHidden(true);
    setGameDescriptionLabel(description);

    setFirstRunGameType(kValuesSetKey, QStringLiteral("Set"));

    syncStorageDataWithUIElemnts();
    // This runs right after the sync, so the small cards show the clamped store values before
    // anything else changes.
    showSetScores();

    // The fonts are set after the sync, replacing createUILabel's 24-point size where they differ.
    const QString font = QStringLiteral("Arial-BoldMT");
    for (Label* score : {&awayScoreLabel(), &homeScoreLabel()}) {
        score->setFont(font, 68);
        score->setTextAlignment(Qt::AlignRight);
    }
    awaySetScoreLabel().setFont(font, 24);
    homeSetScoreLabel().setFont(font, 24);
    periodLabel().setFont(font, 36);
    gameTypeLabel().setFont(font, 20);
    showScores();
}

int64_t FlipboardII::drawnScoreLimit() const {
    return kFlipboardIIScoreLimit;
}

void FlipboardII::drawScore(Label& label, int64_t score) const {
    label.setAttributedText(Flipboard::attributedText(twoDigits(score)));
}

void FlipboardII::setHomeSetScore(int64_t value) {
    // Only the upper bound is checked here. A negative stored value is shown as 0 by
    // showSetScores.
    if (value > kSetScoreLimit) return;
    ScoreboardBase::setHomeSetScore(value);
}

void FlipboardII::setAwaySetScore(int64_t value) {
    if (value > kSetScoreLimit) return;
    ScoreboardBase::setAwaySetScore(value);
}

void FlipboardII::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
    // The set scores are refreshed after the base update, just as the main scores are.
    showSetScores();
}

void FlipboardII::showSetScores() {
    // For example, a stored 12 shows as "9" and a stored −1 shows as "0". The text is a single
    // unpadded digit.
    const auto shown = [](int64_t stored) { return QString::number(std::clamp<int64_t>(stored, 0, kSetScoreLimit)); };
    homeSetScoreLabel().setText(shown(sb().homeSetScore()));
    awaySetScoreLabel().setText(shown(sb().awaySetScore()));
}

QImage FlipboardII::createBackgroundImage() {
    const auto away = SBColors::sbGradientFromString(sb().colorAwayTeam());
    const auto home = SBColors::sbGradientFromString(sb().colorHomeTeam());
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(), [&](QPainter& p) {
        drawPlateII(p);
        drawPeriodDiscII(p);
        // The cards are painted over the plate and the disc, in the table's order, each in the
        // gradient of its own team.
        for (const Card& card : kCards) drawCard(p, card, card.home ? home : away);
    });
}
