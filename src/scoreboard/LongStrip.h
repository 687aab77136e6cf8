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

// Black, left-aligned, "HelveticaNeue-Bold" 18, shrinking to a quarter to fit its width.
std::shared_ptr<Label> createTeamLabel(const QRectF& frame);
// A team label, right-aligned, "HelveticaNeue-Bold" 21.
std::shared_ptr<Label> createScoreLabel(const QRectF& frame);
// A team label, centred, "HelveticaNeue-CondensedBold" 19.
std::shared_ptr<Label> createSetScoreLabel(const QRectF& frame);

// White fading to light grey from the rectangle's top to its bottom, inside the rectangle.
void fillGradient(QPainter& painter, const QRectF& rect);

}  // namespace LongStrip
