#pragma once
#include <QColor>
#include <QRectF>
#include <memory>

class Label;
class QPainter;

// Pieces the long strip boards with team logos share: their label kinds and the light
// gradient behind names, scores and the right-hand box.
namespace LongStrip {

// The platform's standard mid grey: the strip's frame.
QColor systemGrey();

// Space kept between a team name's box and the score box beside it, so a long name that
// fills its box still reads apart from the score.
inline constexpr double kNameGap = 6;
// A name box from `left` up to the gap before the score box.
QRectF nameBeforeScore(double left, const QRectF& score);

// Black, left-aligned, "HelveticaNeue-Bold" 18, shrinking to a quarter to fit its width.
std::shared_ptr<Label> createTeamLabel(const QRectF& frame);
// A team label, right-aligned, "HelveticaNeue-Bold" 21.
std::shared_ptr<Label> createScoreLabel(const QRectF& frame);
// A team label, centred, "HelveticaNeue-CondensedBold" 19.
std::shared_ptr<Label> createSetScoreLabel(const QRectF& frame);

// White fading to light grey from the rectangle's top to its bottom, inside the rectangle.
void fillGradient(QPainter& painter, const QRectF& rect);

}  // namespace LongStrip
