/*
 * Lights a number's seven-segment digits at fixed places. litPath maps each character, rightmost
 * first, to a digit place and merges the segment shapes. paintContent fills that path in the text
 * colour with the label's shadow, and falls back to ordinary text for anything else.
 */
#include "scoreboard/SegmentDigitLabel.h"

#include "scoreboard/PaintLayer.h"

#include <QPainter>
#include <algorithm>

SegmentDigitLabel::SegmentDigitLabel(const QRectF& frame, SevenSegmentDigit::Size size, std::vector<QPointF> places,
                                     double pitch)
    : Label(frame), m_size(size), m_places(std::move(places)), m_pitch(pitch) {
    // With no places given, one place at the origin is used, so placeOf and back() always have an
    // entry.
    if (m_places.empty()) m_places.emplace_back(0, 0);
}

// Past the given places, digits step left by the pitch from the last one. With two places and a
// pitch of 20, index 3 gives 3 - 1 = 2 steps, which is the last place minus (40, 0).
QPointF SegmentDigitLabel::placeOf(size_t indexFromRight) const {
    if (indexFromRight < m_places.size()) return m_places[indexFromRight];
    const size_t beyond = indexFromRight - (m_places.size() - 1);
    return m_places.back() - QPointF(m_pitch * double(beyond), 0);
}

QPainterPath SegmentDigitLabel::litPath() const {
    const QString& digits = text();
    // Empty text, or text with any non-digit character, gives an empty path. paintContent then
    // draws the text in the label's font.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); })) return {};
    QPainterPath lit;
    lit.setFillRule(Qt::WindingFill);
    // Index i counts from the right, so character count - 1 - i goes to place i, and the units
    // digit lands on the first place.
    const size_t count = size_t(digits.size());
    for (size_t i = 0; i < count; ++i)
        lit.addPath(SevenSegmentDigit::path(m_size, SevenSegmentDigit::litSegments(digits.at(qsizetype(count - 1 - i))),
                                            placeOf(i)));
    return lit;
}

void SegmentDigitLabel::paintContent(QPainter& painter) const {
    const QPainterPath lit = litPath();
    // An empty path means the text is not a plain number, so the text is drawn the ordinary way.
    if (lit.isEmpty()) {
        Label::paintContent(painter);
        return;
    }
    painter.save();
    // The clip keeps digits that fall outside the label's bounds from being drawn.
    painter.setClipRect(bounds(), Qt::IntersectClip);
    const QColor color = textColor();
    // The area handed to the shadow drawing is the lit shapes' bounds grown by one unit on each
    // side.
    PaintLayer::drawWithShadow(painter, lit.boundingRect().adjusted(-1, -1, 1, 1), shadowColor(), shadowOffset(),
                               shadowBlur(), [&](QPainter& p) {
                                   p.setRenderHint(QPainter::Antialiasing);
                                   p.fillPath(lit, color);
                               });
    painter.restore();
}
