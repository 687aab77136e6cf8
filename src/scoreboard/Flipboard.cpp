/*
 * Builds the default flip-card board. The constructor fixes the 370 by 130 design area, creates
 * and styles the labels, and then positions the board. createLabels seeds the first-run game type
 * before syncing the labels with the store, then enlarges the score fonts and draws the scores.
 * Scores are always drawn as two kerned digits. The background is painted in design units at
 * backgroundImageScale: first the translucent plate and name bars, then the period disc, then four
 * cards, the first two in the away gradient and the last two in the home gradient.
 */
#include "scoreboard/Flipboard.h"

#include "app/SBColors.h"
#include "platform/UserDefaults.h"
#include "scoreboard/FlipboardCommon.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/Label.h"
#include "scoreboard/PaintLayer.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/TextStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
// drawnScoreLimit returns this, so only 0 to 99 is drawn, and twoDigits always gives exactly two
// characters for that range.
constexpr int64_t kFlipboardScoreLimit = 100;

using flipboard_common::grey;
using flipboard_common::twoDigits;

// The translucent plate with its rounded corners and the two name bars.
void drawPlate(QPainter& p) {
    // Each corner is rounded by a cubic over about 20 units, for example the top right goes from
    // (349, 0) to (370, 20). The two black bars after it lie under the name label frames at x 25
    // and 239, each 106 wide.
    QPainterPath plate;
    plate.moveTo(20, 0);
    plate.lineTo(349, 0);
    plate.cubicTo(360, 0, 370, 8, 370, 20);
    plate.lineTo(370, 110);
    plate.cubicTo(370, 121, 360, 130, 349, 130);
    plate.lineTo(20, 130);
    plate.cubicTo(9, 130, 0, 121, 0, 110);
    plate.lineTo(0, 20);
    plate.cubicTo(0, 8, 9, 0, 20, 0);
    plate.closeSubpath();
    p.fillPath(plate, grey(0.376, 0.5));
    p.fillRect(QRectF(25, 12, 106, 25), Qt::black);
    p.fillRect(QRectF(239, 12, 106, 25), Qt::black);
}

// The white period disc, lit from above, casting a soft shadow downwards.
void drawPeriodDisc(QPainter& p) {
    const QRectF disc(161, 21, 46, 46);
    // The shadow pass paints a black disc in the same rectangle. The gradient disc filled below
    // covers that disc, so only the shadow falling 8 units lower stays visible.
    PaintLayer::drawWithShadow(p, disc, QColor::fromRgbF(0, 0, 0, 0.6f), QPointF(0, 8), 10, [&](QPainter& layer) {
        QPainterPath circle;
        circle.addEllipse(disc);
        layer.fillPath(circle, Qt::black);
    });
    QPainterPath circle;
    circle.addEllipse(disc);
    // The light runs down the disc's vertical centre line, from its top at y 21 to its bottom at y
    // 67.
    QLinearGradient light(QPointF(184, 21), QPointF(184, 67));
    light.setColorAt(0, Qt::white);
    light.setColorAt(1, grey(0.298));
    light.setSpread(QGradient::PadSpread);
    p.fillPath(circle, light);
}
}  // namespace

Flipboard::Flipboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

std::shared_ptr<Label> Flipboard::createUILabel(const QRectF& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(QStringLiteral("Arial-BoldMT"), 24);
    label->setShadowColor(Qt::black);
    label->setShadowOffset(QPointF(1, 1));
    return label;
}

std::shared_ptr<Label> Flipboard::createBlackUILabel(const QRectF& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(Qt::black);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(QStringLiteral("Arial-BoldMT"), 40);
    return label;
}

AttributedText Flipboard::attributedText(const QString& string) {
    AttributedText text;
    text.text = string;
    // One run covering the whole string, from 0 to its length, carries the kerning. For "07" both
    // the 0 and the 7 get 19 units after them.
    text.runs.append(AttributedTextRun{0, string.size(), QVariantMap{{QString::fromLatin1(kTextAttributeKern), 19.0}}});
    return text;
}

void Flipboard::createLabels() {
    // The name frames match the black bars. The 120-wide score frames span both of a team's cards;
    // the away cards run from x 25 to 131. The period frame sits on the disc at (161, 21).
    setAwayLabel(createUILabel(QRectF(25, 13, 106, 24)));
    setHomeLabel(createUILabel(QRectF(239, 13, 106, 24)));
    setAwayScoreLabel(createUILabel(QRectF(25, 47, 120, 72)));
    setHomeScoreLabel(createUILabel(QRectF(239, 47, 120, 72)));
    setPeriodLabel(createBlackUILabel(QRectF(162, 21, 46, 46)));
    setGameTypeLabel(createUILabel(QRectF(135, 80, 100, 30)));

    // The names shrink to stay inside their 106-unit bars.
    for (Label* name : {&awayLabel(), &homeLabel()}) {
        name->shrinkToFitWidth();
    }

    // This board shows no game description, so its label is created hidden.
    auto description = createUILabel(QRectF(0, 0, 100, 50));
    description->setHidden(true);
    setGameDescriptionLabel(description);

    // The first-run game type is given before the sync, so the sync below reads it. The flag under
    // kValuesSetKey means this happens only once.
    setFirstRunGameType(kValuesSetKey, QStringLiteral("Set"));

    syncStorageDataWithUIElemnts();

    // The score fonts change after the sync, replacing the 24-point size from createUILabel with
    // 68.
    for (Label* score : {&awayScoreLabel(), &homeScoreLabel()}) {
        score->setFont(QStringLiteral("Arial-BoldMT"), 68);
        score->setTextAlignment(Qt::AlignRight);
    }
    showScores();
}

int64_t Flipboard::drawnScoreLimit() const {
    return kFlipboardScoreLimit;
}

void Flipboard::drawScore(Label& label, int64_t score) const {
    // For example, a score of 7 becomes "07", kerned by attributedText.
    label.setAttributedText(attributedText(twoDigits(score)));
}

void Flipboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    // The scores are redrawn after the base update so they end in this board's kerned two-digit
    // form.
    showScores();
}

void Flipboard::drawPanel(QPainter& p, const QPointF& point, const std::array<SBRgba, 2>& withGradient) {
    // The card covers x a+25 to a+74 and y b+42 to b+114. Its notch is a slot 2 units wide, from
    // a+48 to a+50, that opens into a ring of about 3 units radius centred at (a+49, b+49). The
    // gradient runs down the card's centre line, from colour 0 at its top to colour 1 at its
    // bottom.
    const double a = point.x(), b = point.y();
    // The card, with a keyhole notch in its top edge where the flip ring goes through.
    QPainterPath card;
    card.moveTo(a + 25, b + 42);
    card.lineTo(a + 48, b + 42);
    card.lineTo(a + 48, b + 46);
    card.cubicTo(a + 46.6, b + 46.5, a + 46, b + 47.7, a + 46, b + 49);
    card.cubicTo(a + 46, b + 50.7, a + 47.3, b + 52, a + 49, b + 52);
    card.cubicTo(a + 50.7, b + 52, a + 52, b + 50.7, a + 52, b + 49);
    card.cubicTo(a + 52, b + 47.7, a + 51.4, b + 46.5, a + 50, b + 46);
    card.lineTo(a + 50, b + 42);
    card.lineTo(a + 74, b + 42);
    card.lineTo(a + 74, b + 114);
    card.lineTo(a + 25, b + 114);
    card.closeSubpath();
    QLinearGradient fill(QPointF(a + 49, b + 42), QPointF(a + 49, b + 114));
    fill.setColorAt(0, withGradient[0].toQColor());
    fill.setColorAt(1, withGradient[1].toQColor());
    fill.setSpread(QGradient::PadSpread);
    p.fillPath(card, fill);
}

QImage Flipboard::createBackgroundImage() {
    const auto away = SBColors::sbGradientFromString(sb().colorAwayTeam());
    const auto home = SBColors::sbGradientFromString(sb().colorHomeTeam());
    // The cards are painted last, over the plate. Offsets 0 and 57 put the away cards at x 25 and
    // 82; offsets 214 and 271 put the home cards at x 239 and 296.
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(), [&](QPainter& p) {
        drawPlate(p);
        drawPeriodDisc(p);
        drawPanel(p, QPointF(0, 0), away);
        drawPanel(p, QPointF(57, 0), away);
        drawPanel(p, QPointF(214, 0), home);
        drawPanel(p, QPointF(271, 0), home);
    });
}
