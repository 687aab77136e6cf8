/*
 * Holds the location and four margins in design units, loaded from the store on construction and
 * written back by save. Margins arrive as typed text, as stepper values, or from a drag of the
 * preview board, which picks one of six locations by the board's centre and measures margins to
 * the nearest edges. boardRect scales the margins into canvas units and asks BoardPlacement for
 * the drawing point, so the preview follows the board's own placement rule.
 */
#include "editors/PositionController.h"

#include "scoreboard/BoardPlacement.h"
#include "scoreboard/GeometryText.h"
#include "scoreboard/SBStorage.h"

#include <algorithm>
#include <cmath>

PositionController::PositionController(SBStorage& storage, const QSizeF& canvas, double scale, const QSizeF& boardSize,
                                       std::function<void()> doneSelected)
    : m_sb(storage),
      m_canvas(canvas),
      m_doneSelected(std::move(doneSelected)),
      m_location(storage.scoreboardLocation()) {
    setBoard(scale, boardSize);
    const EdgeInsets stored = GeometryText::edgeInsetsFromString(storage.margins());
    // A stored margin that is not finite reads 0, a fraction is dropped and the value is held to
    // the canvas side: a stored top of 37.9 on a 360-high canvas reads 37, one of 500 reads 360.
    const auto wholeInRange = [this](double value, MarginSide side) {
        // The fields show whole numbers of what was stored.
        if (!std::isfinite(value)) return 0.0;
        return std::clamp(std::trunc(value), 0.0, marginLimit(side));
    };
    m_margins = {wholeInRange(stored.top, MarginSide::Top), wholeInRange(stored.left, MarginSide::Left),
                 wholeInRange(stored.right, MarginSide::Right), wholeInRange(stored.bottom, MarginSide::Bottom)};
}

void PositionController::setBoard(double scale, const QSizeF& boardSize) {
    // A zero, negative or non-finite scale falls back to 1, since boardRect multiplies by it and
    // dragBoardTo divides by it.
    m_scale = std::isfinite(scale) && scale > 0 ? scale : 1.0;
    m_boardSize = boardSize;
}

void PositionController::selectLocation(ScoreboardLocation location) {
    // An invalid location is ignored and the current one kept.
    if (isValidLocation(location)) m_location = location;
}

bool PositionController::marginShown(MarginSide side) const {
    // Locations 0 to 2 are along the top and 3 to 5 along the bottom, in left, centre, right
    // columns; only the right column shows the right margin, the other two show the left.
    const int l = static_cast<int>(m_location);
    switch (side) {
    case MarginSide::Top: return l <= 2;
    case MarginSide::Bottom: return l >= 3;
    case MarginSide::Left: return l != 2 && l != 5;
    case MarginSide::Right: return l == 2 || l == 5;
    }
    return false;
}

// Up to ten significant digits with no trailing zeros, so a whole margin reads as 12, not 12.0.
QString PositionController::marginText(MarginSide side) const { return QString::number(margin(side), 'g', 10); }

double PositionController::marginLimit(MarginSide side) const {
    return side == MarginSide::Top || side == MarginSide::Bottom ? m_canvas.height() : m_canvas.width();
}

Result<> PositionController::stepMargin(MarginSide side, double value) {
    // NaN and infinity are refused with the same message as an out-of-range value.
    if (!std::isfinite(value) || value < 0 || value > marginLimit(side))
        return Result<>::failure(QStringLiteral("Type a margin from 0 to %1.").arg(marginLimit(side)));
    m_margins[index(side)] = value;
    return {};
}

Result<> PositionController::typeMargin(MarginSide side, const QString& text) {
    const QString trimmed = text.trimmed();
    // A cleared field means 0, not a refusal.
    if (trimmed.isEmpty()) return stepMargin(side, 0);
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok) return Result<>::failure(QStringLiteral("Type a margin from 0 to %1.").arg(marginLimit(side)));
    return stepMargin(side, value);
}

EdgeInsets PositionController::insets() const {
    return EdgeInsets{margin(MarginSide::Top), margin(MarginSide::Left), margin(MarginSide::Bottom),
                      margin(MarginSide::Right)};
}

QRectF PositionController::boardRect() const {
    // Margins are kept in design units; a top of 40 at scale 0.5 is 20 canvas units.
    EdgeInsets scaled = insets();
    scaled.top *= m_scale;
    scaled.left *= m_scale;
    scaled.bottom *= m_scale;
    scaled.right *= m_scale;
    return QRectF(BoardPlacement::drawPoint(m_location, m_canvas, m_boardSize, scaled), m_boardSize);
}

void PositionController::dragBoardTo(const QPointF& topLeft) {
    if (!std::isfinite(topLeft.x()) || !std::isfinite(topLeft.y())) return;
    const double W = m_canvas.width(), H = m_canvas.height();
    const double w = m_boardSize.width(), h = m_boardSize.height();
    // Kept on the canvas.
    const double x = std::clamp(topLeft.x(), 0.0, std::max(0.0, W - w));
    const double y = std::clamp(topLeft.y(), 0.0, std::max(0.0, H - h));
    const double centreX = x + w / 2;
    // On a 600 x 300 canvas at scale 0.5, a 120 x 60 board dropped at (400, 40) has centre x 460 >
    // 400 and centre y 70 < 150, so location 2; top becomes 40 / 0.5 = 80 and right (600 - 120 -
    // 400) / 0.5 = 160.
    const bool top = y + h / 2 < H / 2;
    const int column = centreX < W / 3 ? 0 : (centreX > 2 * W / 3 ? 2 : 1);
    m_location = static_cast<ScoreboardLocation>((top ? 0 : 3) + column);
    // Canvas distances become whole design units, held to the same limit as typed margins.
    const auto design = [this](double canvasUnits, MarginSide side) {
        return std::clamp(std::round(canvasUnits / m_scale), 0.0, marginLimit(side));
    };
    if (top)
        m_margins[index(MarginSide::Top)] = design(y, MarginSide::Top);
    else
        m_margins[index(MarginSide::Bottom)] = design(H - h - y, MarginSide::Bottom);
    // Only the column's own side is measured; the centre column leaves both side margins as they
    // were.
    if (column == 0) m_margins[index(MarginSide::Left)] = design(x, MarginSide::Left);
    if (column == 2) m_margins[index(MarginSide::Right)] = design(W - w - x, MarginSide::Right);
}

void PositionController::save() {
    m_sb.setMargins(GeometryText::stringFromEdgeInsets(insets()));
    m_sb.setScoreboardLocation(m_location);
}

void PositionController::done() {
    // Saved first, so whatever the callback starts reads the new placement from the store.
    save();
    if (m_doneSelected) m_doneSelected();
}
