/*
 * Builds the pieces the long strip boards share. Name boxes are placed from their score box, and
 * the score and set labels are team labels with a new alignment and font, so all three keep the
 * team label's colour and whatever else `Label::boardLabel` gives it. `fillGradient` paints a
 * vertical fill clipped to its rectangle.
 */
#include "scoreboard/LongStrip.h"

#include "app/SBRgba.h"
#include "scoreboard/Label.h"

#include <QLinearGradient>
#include <QPainter>

namespace LongStrip {

QColor systemGrey() { return QColor::fromRgbF(142 / 255.f, 142 / 255.f, 147 / 255.f); }

QRectF nameBeforeScore(double left, const QRectF& score) {
    // With `left` 41 and a score box at 167, the width is 167 - 6 - 41 = 120, so the name spans 41
    // to 161 and takes the score box's top and height.
    return QRectF(left, score.top(), score.left() - kNameGap - left, score.height());
}

std::shared_ptr<Label> createTeamLabel(const QRectF& frame) {
    return Label::boardLabel(frame, Qt::black, Qt::AlignLeft, QStringLiteral("HelveticaNeue-Bold"), 18);
}

std::shared_ptr<Label> createScoreLabel(const QRectF& frame) {
    auto label = createTeamLabel(frame);
    label->setTextAlignment(Qt::AlignRight);
    label->setFont(QStringLiteral("HelveticaNeue-Bold"), 21);
    return label;
}

std::shared_ptr<Label> createSetScoreLabel(const QRectF& frame) {
    auto label = createTeamLabel(frame);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(QStringLiteral("HelveticaNeue-CondensedBold"), 19);
    return label;
}

void fillGradient(QPainter& p, const QRectF& rect) {
    const SBRgba white = SBRgba::fromWhite(1), grey = SBRgba::fromWhite(0.776);
    QLinearGradient g(QPointF(rect.left(), rect.top()), QPointF(rect.left(), rect.bottom()));
    // The gradient runs from the rectangle's top edge to its bottom edge. It is white at the top,
    // halfway between white and grey at 0.7 of the height, and grey at the bottom.
    g.setColorAt(0.01, white.toQColor());
    g.setColorAt(0.7, white.blendedColorWithFraction(0.5, grey).toQColor());
    g.setColorAt(1.0, grey.toQColor());
    g.setSpread(QGradient::PadSpread);
    p.fillRect(rect, g);
}

}  // namespace LongStrip
