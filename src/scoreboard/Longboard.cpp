/*
 * Lays out and paints the Longboard. The constructor reads both team colours from the store, fixes
 * the design area, makes the labels and then positions the board. `createBackgroundImage` paints
 * the fixed strip at design size and takes the panel colours when it is called. Both refresh paths
 * let the shared code run and then rewrite the game-type box as game type plus period, because the
 * shared step leaves only the game type there.
 */
#include "scoreboard/Longboard.h"

#include "app/SBColors.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/Label.h"
#include "scoreboard/LongStrip.h"
#include "scoreboard/SBStorage.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int64_t kLongboardScoreLimit = 1000;

const QColor kScoreGrey = QColor::fromRgbF(0.343f, 0.343f, 0.343f);
const QColor kDiscBlue = QColor::fromRgbF(0.047f, 0.067f, 0.102f);

void fillRounded(QPainter& p, const QRectF& rect, double radius, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    p.fillPath(path, color);
}

void fillDisc(QPainter& p, const QRectF& box, const QColor& color) {
    QPainterPath path;
    path.addEllipse(box);
    p.fillPath(path, color);
}

void drawLongboardBackground(QPainter& p) {
    // Later fills cover earlier ones. The centre band (253 to 523) overlaps the grey game-type box
    // (518 to 608) by 5 units. The blue disc sits 1.5 units inside the white one, which leaves a
    // white ring 1.5 wide.
    fillRounded(p, QRectF(0, 4, 610, 32), 3, Qt::black);
    p.fillRect(QRectF(110, 6, 40, 28), kScoreGrey);
    fillRounded(p, QRectF(518, 6, 90, 28), 2, LongStrip::systemGrey());
    p.fillRect(QRectF(253, 6, 270, 28), kScoreGrey);
    fillDisc(p, QRectF(301, 0, 40, 40), Qt::white);
    fillDisc(p, QRectF(302.5, 1.5, 37, 37), kDiscBlue);
}

void drawScorePanels(QPainter& p, const QColor& away, const QColor& home) {
    // Rounded on the left only: the panel starts the strip and meets the score box square.
    constexpr double r = 4;
    // The path runs down the square right edge at x 110, along the bottom to the corner, curves up
    // the left side and closes back along the top. The home panel is filled after the centre band,
    // so it covers the band's first 5 units (253 to 258).
    QPainterPath panel;
    panel.moveTo(110, 6);
    panel.lineTo(110, 34);
    panel.lineTo(2 + r, 34);
    panel.quadTo(2, 34, 2, 34 - r);
    panel.lineTo(2, 6 + r);
    panel.quadTo(2, 6, 2 + r, 6);
    panel.closeSubpath();
    p.fillPath(panel, away);
    p.fillRect(QRectF(150, 6, 108, 28), home);
}
}  // namespace

Longboard::Longboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    // The colours come from the store's strings, and `createBackgroundImage` reads them later for
    // the panels.
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

std::shared_ptr<Label> Longboard::createUILabel(const QRectF& frame) {
    return Label::boardLabel(frame, Qt::white, Qt::AlignHCenter, QStringLiteral("HelveticaNeue-Bold"), 18);
}

void Longboard::createLabels() {
    setAwayLabel(createUILabel(QRectF(5, 6, 102, 27)));
    setHomeLabel(createUILabel(QRectF(153, 6, 102, 27)));
    setAwayScoreLabel(createUILabel(QRectF(112, 6, 36, 27)));
    setHomeScoreLabel(createUILabel(QRectF(260, 6, 35, 27)));
    setGameDescriptionLabel(createUILabel(QRectF(345, 6, 172, 27)));
    setGameTypeLabel(createUILabel(QRectF(525, 6, 80, 27)));

    const QString condensed = QStringLiteral("HelveticaNeue-CondensedBold");
    awayScoreLabel().setFont(condensed, 20);
    homeScoreLabel().setFont(condensed, 20);
    gameTypeLabel().setFont(condensed, 18);

    // The period is shown inside the game-type box; this one only holds it.
    auto period = createUILabel(QRectF(0, 0, 100, 50));
    period->setHidden(true);
    setPeriodLabel(period);

    // The game-type text is written last, so the box ends with the game type and period whatever
    // the sync or score steps put there.
    syncStorageDataWithUIElemnts();
    showScores();
    setGameTypeString();
}

void Longboard::setGameTypeString() {
    // For a game type of "QTR" where `periodToString` gives "2", the box reads "QTR 2".
    gameTypeLabel().setText(QStringLiteral("%1 %2").arg(sb().gameType(), sb().periodToString()));
}

void Longboard::updateScoreboard() {
    // The text is set before the shared update runs, so that update works with the new box text.
    setGameTypeString();
    ScoreboardBase::updateScoreboard();
}

int64_t Longboard::drawnScoreLimit() const {
    return kLongboardScoreLimit;
}

void Longboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
    // The shared refresh puts the bare game type back; the box shows it with the period.
    setGameTypeString();
}

void Longboard::drawMark(QPainter& p, const QRectF& box) {
    // A bold chevron "V" with a small record dot in its notch, drawn on a 24 x 17.5 grid.
    const double sx = box.width() / 24.0, sy = box.height() / 17.5;
    auto at = [&](double x, double y) { return QPointF(box.left() + x * sx, box.top() + y * sy); };
    QPainterPath vee;
    vee.moveTo(at(0, 0));
    vee.lineTo(at(6, 0));
    vee.lineTo(at(12, 11));
    vee.lineTo(at(18, 0));
    vee.lineTo(at(24, 0));
    vee.lineTo(at(14.5, 17.5));
    vee.lineTo(at(9.5, 17.5));
    vee.closeSubpath();
    QPainterPath dot;
    // A 4.5 x 4.5 circle centred on x 12, the V's axis, at the top of the open space between the
    // arms.
    dot.addEllipse(QRectF(at(9.75, 0), at(14.25, 4.5)));
    p.fillPath(vee.united(dot), Qt::white);
}

QImage Longboard::createBackgroundImage() {
    // The colours are read into locals before drawing starts, and the lambda captures those
    // locals.
    const QColor away = colorAway().toQColor();
    const QColor home = colorHome().toQColor();
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(), [&](QPainter& p) {
        drawLongboardBackground(p);
        drawScorePanels(p, away, home);
        drawMark(p, QRectF(QPointF(309, 10.65), QPointF(333, 28.13)));
    });
}
