#pragma once
#include "scoreboard/Label.h"
#include "scoreboard/SevenSegmentDigit.h"

#include <vector>

// A number label that lights seven-segment digits in its text colour (with its shadow) at
// fixed digit places, so each digit lands exactly on an unlit digit the board's plate
// draws. Places are given from the rightmost digit leftwards, in the label's own
// coordinates; digits beyond them continue leftwards `pitch` apart. Text that is not a
// plain number is drawn as an ordinary label in its font.
// Main thread only, like every view.
class SegmentDigitLabel : public Label {
public:
    SegmentDigitLabel(const QRectF& frame, SevenSegmentDigit::Size size, std::vector<QPointF> places, double pitch);

    SevenSegmentDigit::Size digitSize() const { return m_size; }
    // The origin of the digit `indexFromRight` places from the right.
    QPointF placeOf(size_t indexFromRight) const;
    // The lit segments of the current text, in the label's coordinates; empty when the
    // text is not a plain number.
    QPainterPath litPath() const;

protected:
    void paintContent(QPainter& painter) const override;

private:
    SevenSegmentDigit::Size m_size;
    std::vector<QPointF> m_places;
    double m_pitch;
};
