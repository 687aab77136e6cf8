/*
 * Builds the Digiboard: plain labels for the names and the game type, seven-segment labels for the
 * scores and the period, and a background of a black plate with unlit segments. The lit digits and
 * the unlit ones use the same design-unit origins from Digiboard's constants; each digit label
 * turns them into its own frame's coordinates, so every lit digit lands on its unlit one.
 */
#include "scoreboard/Digiboard.h"

#include "scoreboard/Flipboard.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/SegmentDigitLabel.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// 200 or more is refused because the unlit hundreds place has only the segments of a "1", so 199
// is the largest score drawn over it.
constexpr int64_t kDigiboardScoreLimit = 200;
// The unlit segments' grey.
const QColor kUnlit = QColor::fromRgbF(0.15f, 0.15f, 0.15f);
// Lit digits beyond the unlit ones (a stored value of another style, a period of 10 or
// more) keep stepping left by about a digit and its gap.
constexpr double kLargePitch = 44;
constexpr double kSmallPitch = 37;

using Size = SevenSegmentDigit::Size;

// A score label's digit places over its team's unlit "188", in the label's coordinates.
std::shared_ptr<SegmentDigitLabel> scoreLabel(const QRectF& frame, double shift) {
    // Turns a design-unit origin into label coordinates. For the home ones digit: x = 92 + 215 -
    // 207 = 100, y = 47 - 26 = 21; for the away ones digit: x = 92 + 0 - (-9) = 101.
    const auto place = [&](double x) { return QPointF(x + shift - frame.x(), Digiboard::kScoreDigitsY - frame.y()); };
    auto label = std::make_shared<SegmentDigitLabel>(
        frame, Size::Large,
        std::vector<QPointF>{place(Digiboard::kOnesX), place(Digiboard::kTensX), place(Digiboard::kHundredsX)},
        kLargePitch);
    label->setTextColor(QColor::fromRgbF(1, 1, 0));
    label->setTextAlignment(Qt::AlignRight);
    label->setFont(QStringLiteral("TQ-Digital"), 90);
    label->setShadowColor(Qt::black);
    label->setShadowOffset(QPointF(1, 1));
    return label;
}

std::shared_ptr<SegmentDigitLabel> periodDigitLabel(const QRectF& frame) {
    auto label = std::make_shared<SegmentDigitLabel>(
        frame, Size::Small, std::vector<QPointF>{Digiboard::kPeriodDigit - frame.topLeft()}, kSmallPitch);
    label->setTextColor(QColor::fromRgbF(1, 0, 0));
    label->setTextAlignment(Qt::AlignRight);
    label->setFont(QStringLiteral("TQ-Digital"), 76);
    return label;
}

// The black plate with corners of about 13 units.
QPainterPath digiboardPlate() {
    // Outline of the plate, clockwise from the left edge, filling the whole 370 by 130 design
    // area.
    QPainterPath p;
    p.moveTo(0, 12);
    p.cubicTo(0, 3, 4, 0, 13, 0);
    p.lineTo(357, 0);
    p.cubicTo(367, 0, 370, 3, 370, 12);
    p.lineTo(370, 117);
    p.cubicTo(370, 126, 367, 130, 357, 130);
    p.lineTo(13, 130);
    p.cubicTo(4, 130, 0, 126, 0, 117);
    p.closeSubpath();
    return p;
}

void drawUnlitDigit(QPainter& p, Size size, SevenSegmentDigit::Segments segments, const QPointF& origin) {
    // Fills only the segments whose bit is set in the mask, each as a closed polygon in the unlit
    // grey.
    for (int s = 0; s < SevenSegmentDigit::SegmentCount; ++s) {
        const auto segment = SevenSegmentDigit::Segment(s);
        if (!(segments & SevenSegmentDigit::bit(segment))) continue;
        QPainterPath path;
        path.addPolygon(SevenSegmentDigit::segment(size, segment, origin));
        path.closeSubpath();
        p.fillPath(path, kUnlit);
    }
}
}  // namespace

Digiboard::Digiboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

void Digiboard::createLabels() {
    setAwayLabel(Flipboard::createUILabel(QRectF(25, 12, 106, 24)));
    setHomeLabel(Flipboard::createUILabel(QRectF(239, 12, 106, 24)));
    // The away score's box starts left of the board: its right edge places the digits.
    setAwayScoreLabel(scoreLabel(QRectF(-9, 26, 140, 80), 0));
    setHomeScoreLabel(scoreLabel(QRectF(207, 26, 140, 80), kHomeShift));
    setPeriodLabel(periodDigitLabel(QRectF(125, 4, 80, 60)));
    // The game type sits between the scores, below the digits.
    setGameTypeLabel(Flipboard::createUILabel(QRectF(135, 80, 100, 30)));

    // Names shrink instead of running past their 106-unit boxes.
    for (Label* name : {&awayLabel(), &homeLabel()}) {
        name->shrinkToFitWidth();
    }

    // Kept hidden, so a game description never shows on this board.
    auto description = Flipboard::createUILabel(QRectF(0, 0, 100, 50));
    description->setHidden(true);
    setGameDescriptionLabel(description);

    syncStorageDataWithUIElemnts();
    showScores();
}

int64_t Digiboard::drawnScoreLimit() const {
    return kDigiboardScoreLimit;
}

void Digiboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
}

QImage Digiboard::createBackgroundImage() {
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(), [](QPainter& p) {
        p.fillPath(digiboardPlate(), Qt::black);
        // Draws both teams' unlit digits, the home ones moved right by kHomeShift, at the origins
        // the score labels use; the hundreds place gets only a "1".
        for (const double shift : {0.0, kHomeShift}) {
            drawUnlitDigit(p, Size::Large, SevenSegmentDigit::kOne, QPointF(kHundredsX + shift, kScoreDigitsY));
            drawUnlitDigit(p, Size::Large, SevenSegmentDigit::kAll, QPointF(kTensX + shift, kScoreDigitsY));
            drawUnlitDigit(p, Size::Large, SevenSegmentDigit::kAll, QPointF(kOnesX + shift, kScoreDigitsY));
        }
        // The period has a single unlit "8" under its one lit place.
        drawUnlitDigit(p, Size::Small, SevenSegmentDigit::kAll, kPeriodDigit);
    });
}
