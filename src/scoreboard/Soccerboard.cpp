/*
 * Draws a soccer board in a fixed 610-unit-wide design space: the constructor takes the team
 * colours from the store, builds white name labels and black score labels over a painted bar, then
 * places the board. The background image is painted behind the labels and is made by
 * createBackgroundImage. That method first shows, hides and sizes the period and clock labels,
 * then paints the bar, the score panel, the badge with its ball and the two coloured team tabs.
 * The period text depends on the game type label, so it is set again after each update.
 */
#include "scoreboard/Soccerboard.h"

#include "app/SBColors.h"
#include "platform/UserDefaults.h"
#include "scoreboard/ClockLabelView.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
// drawnScoreLimit hands this to the base.
constexpr int64_t kSoccerboardScoreLimit = 1000;
// Half of the strip under the bar, in design units.
constexpr double kStripHalf = 85;
// Used for every label on this board, including the game clock.
const QString kSoccerFont = QStringLiteral("AvenirNext-Bold");

// Alpha is left at its default, so the grey is opaque.
QColor opaqueGrey(double white) { return QColor::fromRgbF(float(white), float(white), float(white)); }
QColor tabGreen() { return QColor::fromRgbF(0, 0.392f, 0); }

// Closing the subpath makes the last point join the first, so callers list each corner once.
QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// A badge symmetric about x = 305: a flat top between rounded shoulders, sides bowing out
// and meeting in a point at the bottom.
QPainterPath shield(double top, const QPointF& shoulder, const QPointF& side, double point) {
    // mirror reflects an x about the centre line; for example, 279.5 maps to 330.5.
    const double mid = 305;
    const auto mirror = [mid](double x) { return 2 * mid - x; };
    // The rounded shoulder's corner runs 1.6 times the shoulder's drop. For the outer badge,
    // (29.13 - 24.74) * 1.6 = 7.024 units along the top.
    const double corner = (shoulder.y() - top) * 1.6;
    QPainterPath path;
    path.moveTo(shoulder);
    path.quadTo(shoulder.x(), top, shoulder.x() + corner, top);
    path.lineTo(mirror(shoulder.x() + corner), top);
    path.quadTo(mirror(shoulder.x()), top, mirror(shoulder.x()), shoulder.y());
    path.cubicTo(mirror(shoulder.x()), shoulder.y() + 15, mirror(side.x()) + 0.8, side.y() - 10, mirror(side.x()),
                 side.y());
    path.cubicTo(mirror(side.x()) - 4, side.y() + 7, mid + 8, point - 3, mid, point);
    path.cubicTo(mid - 8, point - 3, side.x() + 4, side.y() + 7, side.x(), side.y());
    path.cubicTo(side.x() - 0.8, side.y() - 10, shoulder.x(), shoulder.y() + 15, shoulder.x(), shoulder.y());
    path.closeSubpath();
    return path;
}

// The ball with its six black patches, clipped to the ball.
void drawBall(QPainter& p) {
    // The ball sits over the badge's centre line. Patches that reach past its edge are cut off by
    // the clip below.
    const QRectF ball(287.55, 30.77, 34.9, 34.8);
    QPainterPath round;
    round.addEllipse(ball);
    p.fillPath(round, Qt::white);

    QPainterPath patches;
    // With odd-even fill, an overlap between two patches would be left unfilled, not doubled.
    patches.setFillRule(Qt::OddEvenFill);
    patches.addPath(polygon({{294.5, 33.6}, {300.4, 31.9}, {306.3, 33.2}, {304.8, 38.8}, {296.2, 38.3}}));
    // One pentagon of about 12 x 12 with its corner box at the origin.
    QPolygonF pentagon;
    // Five vertices of radius 5.2 around (6, 6.3), starting at the top (-90 degrees) and stepping
    // 72 degrees.
    for (int i = 0; i < 5; ++i) {
        const double angle = (-90 + 72 * i) * M_PI / 180;
        pentagon << QPointF(6 + 5.2 * std::cos(angle), 6.3 + 5.2 * std::sin(angle));
    }
    // Each patch is the same pentagon moved to `at` and turned about that point. Together with the
    // drawn polygon above, this makes six patches.
    const struct {
        QPointF at;
        double degrees;
    } placed[] = {{{297.54, 42.25}, -12}, {{317.09, 33.58}, 73}, {{305.79, 67.78}, -146},
                  {{286.35, 54.6}, -76},  {{323.37, 52.98}, 140}};
    for (const auto& patch : placed) {
        QTransform turn;
        turn.translate(patch.at.x(), patch.at.y());
        turn.rotate(patch.degrees);
        QPainterPath one;
        one.addPolygon(turn.map(pentagon));
        one.closeSubpath();
        patches.addPath(one);
    }
    // The clip is saved and restored, so it does not affect the team tabs drawn after the ball.
    p.save();
    p.setClipPath(round);
    p.fillPath(patches, Qt::black);
    p.restore();
}

// A team's tab at one end of the bar; `right` mirrors the left one.
QPainterPath teamTab(bool right) {
    // The right tab reflects each x about 609.58 / 2. Only the rounded outer end is mirrored this
    // way; the straight inner edge is given directly.
    const auto x = [right](double left) { return right ? 609.58 - left : left; };
    QPainterPath path;
    path.moveTo(right ? 583.67 : 26.42, 69.36);
    path.lineTo(x(6.52), 69.36);
    path.cubicTo(x(4.34), 69.36, x(2.58), 67.8, x(2.58), 65.87);
    path.lineTo(x(2.58), 34.46);
    path.cubicTo(x(2.58), 32.53, x(4.34), 30.97, x(6.52), 30.97);
    path.lineTo(right ? 583.67 : 26.42, 30.97);
    path.closeSubpath();
    return path;
}
}  // namespace

// The area covers the whole design size, and positionScoreboard runs only after the labels exist.
Soccerboard::Soccerboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

// A transparent background lets the painted bar and panel show through each label.
std::shared_ptr<Label> Soccerboard::createUILabel(const QRectF& frame, const QString& font, double size,
                                                  const QColor& color) {
    auto label = Label::boardLabel(frame, color, Qt::AlignHCenter, font, size);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

// This sets up the base's existing clock label state rather than making a new view.
void Soccerboard::createGameClockLabel(const QRectF& frame) {
    TextLabelState& clock = gameClockLabel().label();
    clock.setFrame(frame);
    clock.setTextColor(Qt::white);
    clock.setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    clock.setFontName(kSoccerFont);
    clock.setFontSize(17);
}

void Soccerboard::createLabels() {
    setAwayLabel(createUILabel(QRectF(33, 30, 174, 42), kSoccerFont, 36, Qt::white));
    setHomeLabel(createUILabel(QRectF(402, 30, 174, 42), kSoccerFont, 36, Qt::white));
    setAwayScoreLabel(createUILabel(QRectF(220, 30, 55, 42), kSoccerFont, 36, Qt::black));
    setHomeScoreLabel(createUILabel(QRectF(335, 30, 55, 42), kSoccerFont, 36, Qt::black));
    setGameDescriptionLabel(createUILabel(QRectF(185, 0, 240, 26), kSoccerFont, 17, Qt::white));
    setPeriodLabel(createUILabel(QRectF(220, 74, 85, 26), kSoccerFont, 17, Qt::white));
    // This label is hidden and is used only as the source of the game type text that
    // setPeriodLabelText reads.
    auto gameType = createUILabel(QRectF(0, 0, 100, 50), kSoccerFont, 17, Qt::white);
    gameType->setHidden(true);
    setGameTypeLabel(gameType);

    createGameClockLabel(QRectF(305, 74, 85, 26));
    gameClockLabel().setTimeFormat(QStringLiteral("m:ss"));

    // "Half" is registered as the first-run game type under kValuesSetKey.
    setFirstRunGameType(kValuesSetKey, QStringLiteral("Half"));

    // This runs before setPeriodLabelText, so the period text is built from the labels as synced.
    syncStorageDataWithUIElemnts();
    setPeriodLabelText();
}

// The period text is refreshed before the base update runs.
void Soccerboard::updateScoreboard() {
    setPeriodLabelText();
    ScoreboardBase::updateScoreboard();
}

// With no game type, the label keeps its text. Period 0 shows the game type alone. Otherwise it
// shows the suffixed number, followed by a space and the game type when the game clock is hidden,
// for example the suffixed 2 then "Half".
void Soccerboard::setPeriodLabelText() {
    if (sb().gameType().isEmpty()) return;
    const int64_t period = sb().period();
    if (period == 0) {
        periodLabel().setText(gameTypeLabel().text());
    } else {
        const QString ordinal = addSuffixToNumber(uint64_t(period));
        periodLabel().setText(sb().showGameClock() ? ordinal
                                                   : QStringLiteral("%1 %2").arg(ordinal, gameTypeLabel().text()));
    }
    ScoreboardBase::setPeriodLabelText();
}

// Scores are drawn up to this limit of 1000.
int64_t Soccerboard::drawnScoreLimit() const {
    return kSoccerboardScoreLimit;
}

// The order is base UI, then scores, then period text, so the period text set here is the last one
// written.
void Soccerboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
    setPeriodLabelText();
}

// The period and the clock share one strip below the bar. It returns whether any of the strip is
// shown, which decides whether the green bottom tab is painted.
bool Soccerboard::layoutBottomStrip() {
    // Made while the store names another style, the board has no clock to show.
    Label* clock = gameClockView().get();
    const bool periodShown = !sb().gameType().isEmpty();
    const bool clockShown = clock && sb().showGameClock();
    Label& period = periodLabel();
    period.setHidden(!periodShown);
    if (clock) {
        gameClockLabel().label().setHidden(!clockShown);
        clock->setHidden(!clockShown);
    }

    // Once the labels have been scaled, the half width is scaled too, so it stays in the same
    // units as the frames it is compared with.
    const double half = labelsHaveBeenScaled() ? kStripHalf * scaleFactor() : kStripHalf;
    const QRectF from = period.frame();
    // Unscaled, the clock's right edge is 305 + 85 = 390 and the period starts at 220, so the full
    // width is 170, or 2 * 85.
    const double full = clock ? clock->frame().right() - from.x() : 2 * half;
    // When both are shown, each takes a half, with the clock to the right of the period. When only
    // one is shown, it takes the full width from the period's x.
    if (periodShown && clockShown) {
        period.setFrame(QRectF(from.x(), from.y(), half, from.height()));
        clock->setFrame(QRectF(from.x() + half, from.y(), half, from.height()));
    } else if (periodShown) {
        period.setFrame(QRectF(from.x(), from.y(), full, from.height()));
    } else if (clockShown) {
        clock->setFrame(QRectF(from.x(), from.y(), full, from.height()));
    }
    // This is false only when there is no game type and the game clock is hidden or absent.
    return periodShown || clockShown;
}

// The strip's layout must come first, because its result decides the bottom tab. It also changes
// label visibility and frames whenever the background is rebuilt.
QImage Soccerboard::createBackgroundImage() {
    const bool withBottomTab = layoutBottomStrip();
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(),
                              [&](QPainter& p) { drawScoreboard(p, withBottomTab); });
}

// Later fills cover earlier ones: translucent green tabs, then the black bar, the shaded face, the
// white score panel, two badge layers, the ball, and last the team tabs.
void Soccerboard::drawScoreboard(QPainter& p, bool withBottomTab) const {
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    // Only the two green tabs are drawn at 60 percent opacity; restore brings full opacity back
    // for the bar.
    p.setOpacity(0.6);
    if (withBottomTab)
        p.fillPath(polygon({{405.71, 71.93}, {204.29, 71.93}, {213.95, 100.48}, {396.05, 100.48}}), tabGreen());
    if (!gameDescriptionLabel().text().isEmpty())
        p.fillPath(polygon({{440.71, 28.55}, {169.29, 28.55}, {178.95, 0}, {431.05, 0}}), tabGreen());
    p.restore();

    // The top tab is drawn only when the game description has text.
    QPainterPath bar;
    bar.addRoundedRect(QRectF(0, 27.67, 610, 44), 5, 5);
    p.fillPath(bar, Qt::black);

    // The face runs from black at its top to 0.294 grey at its bottom, inset 3 units inside the
    // black bar.
    const QRectF face(26, 30.67, 558, 39);
    QLinearGradient shade(QPointF(0, 30.67), QPointF(0, 69.67));
    shade.setColorAt(0, Qt::black);
    shade.setColorAt(1, opaqueGrey(0.294));
    shade.setSpread(QGradient::PadSpread);
    p.fillRect(face, shade);

    QPainterPath panel;
    panel.addRoundedRect(QRectF(215, 30.67, 180, 39), 4.8, 4.8);
    p.fillPath(panel, Qt::white);

    // The white badge is drawn 3 units larger than the grey one on top of it, which leaves a white
    // rim.
    p.fillPath(shield(24.74, QPointF(279.5, 29.13), QPointF(283.65, 62.09), 75.59), Qt::white);
    p.fillPath(shield(27.74, QPointF(282.5, 31.61), QPointF(286.16, 60.69), 72.59), opaqueGrey(1.0 / 3.0));
    drawBall(p);

    // Away is on the left and home on the right, in the colours read from the store.
    p.fillPath(teamTab(false), colorAway().toQColor());
    p.fillPath(teamTab(true), colorHome().toQColor());
}
