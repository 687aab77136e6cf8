/*
 * Draws the plain baseball board. The constructor sets a 370 by 130 area, then builds the labels,
 * then positions the board. createLabels makes every label through the two static factories and
 * runs syncStorageDataWithUIElemnts before restyling the scores and the period in red
 * seven-segment digits. createBackgroundImage paints the plate and the three framed windows from
 * vector paths at the background scale, and updateScoreboardUI runs showScores after the base
 * class's update.
 */
#include "scoreboard/Baseboard.h"

#include "scoreboard/ImageContext.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int64_t kScoreLimit = 1000;
const QString kDigitalFont = QStringLiteral("DS-Digital");

// Takes components from 0 to 1, narrowed to float for QColor::fromRgbF.
QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

// The green plate with rounded corners; it stops one unit short of the right edge.
QPainterPath plate() {
    QPainterPath path;
    // The path starts 12 units down the left edge, so the final lineTo closes exactly onto the
    // first curve's start.
    path.moveTo(0, 12);
    path.cubicTo(0, 3, 3, 0, 12, 0);
    path.lineTo(356, 0);
    path.cubicTo(366, 0, 369, 3, 369, 12);
    path.lineTo(369, 117);
    path.cubicTo(369, 126, 366, 130, 356, 130);
    path.lineTo(12, 130);
    path.cubicTo(3, 130, 0, 126, 0, 117);
    path.lineTo(0, 12);
    path.closeSubpath();
    return path;
}

// A score window with softly rounded corners, `dx` units right of the away one.
QPainterPath scoreWindow(double dx) {
    QPainterPath path;
    // The away window spans x 22 to 132 and y 41 to 111; shifted by 214 it spans 236 to 346,
    // around the home score label's 242.5 to 342.5.
    path.moveTo(22, 48);
    path.cubicTo(22, 43, 23, 41, 26, 41);
    path.lineTo(128, 41);
    path.cubicTo(131, 41, 132, 43, 132, 48);
    path.lineTo(132, 104);
    path.cubicTo(132, 109, 131, 111, 128, 111);
    path.lineTo(26, 111);
    path.cubicTo(23, 111, 22, 109, 22, 104);
    path.lineTo(22, 48);
    path.closeSubpath();
    return path.translated(dx, 0);
}

QPainterPath periodWindow() {
    // Spans x 161 to 206 and y 11 to 76, around the period label's frame of x 161 to 206 and y 14
    // to 74.
    QPainterPath path;
    path.moveTo(206, 64);
    path.cubicTo(206, 70, 201, 76, 194, 76);
    path.lineTo(173, 76);
    path.cubicTo(167, 76, 161, 70, 161, 64);
    path.lineTo(161, 23);
    path.cubicTo(161, 16, 167, 11, 173, 11);
    path.lineTo(194, 11);
    path.cubicTo(201, 11, 206, 16, 206, 23);
    path.lineTo(206, 64);
    path.closeSubpath();
    return path;
}
}  // namespace

Baseboard::Baseboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

std::shared_ptr<Label> Baseboard::createUILabel(const QRectF& frame) {
    auto label = Label::boardLabel(frame, Qt::white, Qt::AlignHCenter, QStringLiteral("Arial-BoldMT"), 24);
    label->setShadowColor(Qt::black);
    label->setShadowOffset(QPointF(1, 1));
    return label;
}

std::shared_ptr<Label> Baseboard::createBlackUILabel(const QRectF& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(Qt::black);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(QStringLiteral("Arial-BoldMT"), 40);
    return label;
}

void Baseboard::createLabels() {
    setAwayLabel(createUILabel(QRectF(25, 9, 106, 24)));
    setHomeLabel(createUILabel(QRectF(239, 9, 106, 24)));
    setAwayScoreLabel(createUILabel(QRectF(27.5, 36, 100, 80)));
    setHomeScoreLabel(createUILabel(QRectF(242.5, 36, 100, 80)));
    // As wide as the period window: one digit fits at full size, two shrink to stay inside it.
    setPeriodLabel(createBlackUILabel(QRectF(161, 14, 45, 60)));
    setGameTypeLabel(createUILabel(QRectF(135, 87, 100, 30)));
    // The base class still receives a description label, which starts hidden.
    auto description = createUILabel(QRectF(0, 0, 100, 50));
    description->setHidden(true);
    setGameDescriptionLabel(description);

    syncStorageDataWithUIElemnts();

    // Runs after the sync and replaces the Arial-BoldMT face and white colour that the factory
    // gave these labels.
    for (Label* score : {&awayScoreLabel(), &homeScoreLabel()}) {
        score->setFont(kDigitalFont, kScoreFontSize);
        score->setTextColor(Qt::red);
    }
    periodLabel().setFont(kDigitalFont, kPeriodFontSize);
    periodLabel().setTextColor(Qt::red);
    periodLabel().setTextAlignment(Qt::AlignHCenter);
    periodLabel().shrinkToFitWidth();
}

int64_t Baseboard::drawnScoreLimit() const {
    return kScoreLimit;
}

void Baseboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
}

QImage Baseboard::createBackgroundImage() {
    // The frame pen is 3 units wide and strokes are centred on the path, so half of each frame
    // lies outside its window.
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(), [&](QPainter& p) {
        p.fillPath(plate(), rgb(0.003, 0.38, 0.231));
        const QPen frame(rgb(0.988, 0.98, 0.98), 3);
        // Each window is filled before it is stroked, so the frame lies over the fill.
        for (const QPainterPath& window : {scoreWindow(0), scoreWindow(214), periodWindow()}) {
            p.fillPath(window, rgb(0.003, 0.003, 0.003));
            p.strokePath(window, frame);
        }
    });
}
