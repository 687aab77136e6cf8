/*
 * Builds the compact halves board, 400 by 75. The constructor reads both team colours from the
 * store before anything is drawn, because the background takes its team tabs from them. The game
 * type line is built from the hidden period label's number and the stored game type. The dark tab
 * behind that line is part of the background image. m_tabDrawn records whether the current image
 * has the tab, so setGameTypeLabelText replaces the image only when the line appears or
 * disappears. drawScoreboard paints the tab, the band, the score box and the team tabs, in that
 * order.
 */
#include "scoreboard/Futboard.h"

#include "app/SBColors.h"
#include "platform/UserDefaults.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <initializer_list>
#include <utility>

namespace {
// drawnScoreLimit returns this, so scores from 0 to 999 are drawn.
constexpr int64_t kFutboardScoreLimit = 1000;

QColor rgba(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

using Stops = std::initializer_list<std::pair<double, QColor>>;

// A vertical gradient that also fills beyond its two ends.
QLinearGradient vertical(double fromY, double toY, Stops stops) {
    // Both ends of the gradient sit at x 0, so its colour depends only on y.
    QLinearGradient gradient(QPointF(0, fromY), QPointF(0, toY));
    for (const auto& [at, color] : stops) gradient.setColorAt(at, color);
    gradient.setSpread(QGradient::PadSpread);
    return gradient;
}

// Metallic grey stops shared by the two side pieces of the score box.
const Stops kMetal{{0, rgba(0.796, 0.8, 0.803)},
                   {0.407, rgba(0.615, 0.619, 0.623)},
                   {0.656, rgba(0.435, 0.439, 0.443)},
                   {0.598, rgba(0.666, 0.67, 0.674)},
                   {0.998, rgba(0.901, 0.905, 0.909)}};

void drawGameTypeTab(QPainter& p) {
    // The tab is a trapezoid, 127 units wide at the top (y 0) and 160 wide at the bottom (y 32).
    // It lies behind the 120-wide game type frame at x 140.
    QPainterPath tab;
    tab.moveTo(263, 0);
    tab.lineTo(136, 0);
    tab.lineTo(120, 32);
    tab.lineTo(280, 32);
    tab.closeSubpath();
    p.fillPath(tab, rgba(0, 0, 0, 0.6));
}

void drawBand(QPainter& p) {
    // A dark outer bar (x 0 to 400, y 30 to 74) is painted first. The band inset by 3 units on
    // each side is painted over it, so the bar shows as a rim.
    QPainterPath bar;
    bar.moveTo(400, 70);
    bar.cubicTo(400, 72, 398, 74, 396, 74);
    bar.lineTo(4, 74);
    bar.cubicTo(1, 74, 0, 72, 0, 70);
    bar.lineTo(0, 34);
    bar.cubicTo(0, 31, 1, 30, 4, 30);
    bar.lineTo(396, 30);
    bar.cubicTo(398, 30, 400, 31, 400, 34);
    bar.closeSubpath();
    p.fillPath(bar, rgba(0.176, 0.176, 0.176));

    QPainterPath band;
    band.moveTo(397, 67);
    band.cubicTo(397, 69, 395, 71, 393, 71);
    band.lineTo(7, 71);
    band.cubicTo(4, 71, 3, 69, 3, 67);
    band.lineTo(3, 37);
    band.cubicTo(3, 34, 4, 33, 7, 33);
    band.lineTo(393, 33);
    band.cubicTo(395, 33, 397, 34, 397, 37);
    band.closeSubpath();
    p.fillPath(
        band,
        vertical(33, 71, {{0, rgba(1, 0.996, 1)}, {0.499, rgba(0.898, 0.898, 0.898)}, {0.998, rgba(0.796, 0.8, 0.8)}}));
}

void drawScoreBox(QPainter& p) {
    // Bright green at the bottom, dark at the top.
    p.fillRect(QRectF(150, 28, 102, 47),
               vertical(75, 28, {{0, rgba(0, 0.45, 0)}, {0.13, rgba(0, 0.325, 0)}, {1, rgba(0, 0.2, 0)}}));

    // Curved metal pieces at x 142 to 155 and x 244 to 257 cover the green box's side edges. The
    // right piece mirrors the left one.
    QPainterPath left;
    left.moveTo(155, 28);
    left.lineTo(142, 28);
    left.cubicTo(142, 28, 133, 47, 142, 75);
    left.lineTo(155, 75);
    left.cubicTo(155, 75, 145, 49, 155, 28);
    left.closeSubpath();
    p.fillPath(left, vertical(27, 74, kMetal));

    QPainterPath right;
    right.moveTo(244, 28);
    right.lineTo(257, 28);
    right.cubicTo(257, 28, 266, 47, 257, 75);
    right.lineTo(244, 75);
    right.cubicTo(244, 75, 254, 49, 244, 28);
    right.closeSubpath();
    p.fillPath(right, vertical(28, 75, kMetal));

    // Two small white blocks at x 198 form the colon between the score frames, which run from x
    // 155 to 195 and from 205 to 245.
    p.fillRect(QRectF(198, 45, 4, 5), Qt::white);
    p.fillRect(QRectF(198, 54, 4, 6), Qt::white);
}

void drawTeamTabs(QPainter& p, const QColor& away, const QColor& home) {
    // The tabs fill the band's ends, 3 to 26 and 373 to 397, in flat team colours. The name frames
    // lie between the tabs and the score box.
    QPainterPath left;
    left.moveTo(26, 71);
    left.lineTo(6, 71);
    left.cubicTo(4, 71, 3, 69, 3, 67);
    left.lineTo(3, 36);
    left.cubicTo(3, 34, 4, 33, 6, 33);
    left.lineTo(26, 33);
    left.closeSubpath();
    p.fillPath(left, away);

    QPainterPath right;
    right.moveTo(373, 71);
    right.lineTo(393, 71);
    right.cubicTo(395, 71, 397, 69, 397, 67);
    right.lineTo(397, 36);
    right.cubicTo(397, 34, 395, 33, 393, 33);
    right.lineTo(373, 33);
    right.closeSubpath();
    p.fillPath(right, home);
}
}  // namespace

Futboard::Futboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    // The colours are set before the labels and the first background exist, because drawScoreboard
    // reads them.
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

std::shared_ptr<Label> Futboard::createUILabel(const QRectF& frame, const QString& font, double size,
                                               const QColor& andColor) {
    return Label::boardLabel(frame, andColor, Qt::AlignHCenter, font, size);
}

void Futboard::createLabels() {
    // The period and game type labels share one frame. The period stays hidden, and only its text
    // is used, to build the game type line.
    const QString black = QStringLiteral("HelveticaNeue-CondensedBlack");
    const QString bold = QStringLiteral("HelveticaNeue-CondensedBold");
    setAwayLabel(createUILabel(QRectF(28, 32, 108, 38), black, 32, Qt::black));
    setHomeLabel(createUILabel(QRectF(264, 32, 108, 38), black, 32, Qt::black));
    setAwayScoreLabel(createUILabel(QRectF(155, 32, 40, 38), black, 32, Qt::white));
    setHomeScoreLabel(createUILabel(QRectF(205, 32, 40, 38), black, 32, Qt::white));
    setPeriodLabel(createUILabel(QRectF(140, 0, 120, 30), bold, 18, Qt::white));
    setGameTypeLabel(createUILabel(QRectF(140, 0, 120, 30), bold, 18, Qt::white));
    periodLabel().setHidden(true);

    // The first-run game type is given before the sync, so the sync below reads it.
    setFirstRunGameType(kValuesSetKey, QStringLiteral("Half"));

    auto description = createUILabel(QRectF(160, 14, 50, 20), QStringLiteral("AvenirNext-Bold"), 15, Qt::white);
    description->setHidden(true);
    setGameDescriptionLabel(description);

    syncStorageDataWithUIElemnts();
    // The line needs the synced period text and game type, so it is built last.
    setGameTypeLabelText();
}

void Futboard::setGameTypeLabelText() {
    const QString gameType = sb().gameType();
    if (gameType.isEmpty()) {
        gameTypeLabel().setText(QString());
    } else {
        // For example, period text "2" with game type "Half" gives "2nd Half", as described for
        // this board.
        const int64_t period = periodFromText(periodLabel().text());
        gameTypeLabel().setText(QStringLiteral("%1 %2").arg(addSuffixToNumber(uint64_t(period)), gameType));
    }
    // If there is no image view, nothing is drawn and m_tabDrawn keeps its old value, so the same
    // comparison runs again on the next call.
    const bool wantsTab = !gameTypeLabel().text().isEmpty();
    if (wantsTab != m_tabDrawn && scoreboardImageView()) scoreboardImageView()->setImage(createBackgroundImage());
}

void Futboard::updateScoreboard() {
    // The line is rebuilt before the base update runs.
    setGameTypeLabelText();
    ScoreboardBase::updateScoreboard();
}

int64_t Futboard::drawnScoreLimit() const {
    return kFutboardScoreLimit;
}

void Futboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
    // The line is rebuilt after the scores, from the period text as it stands after the base
    // update.
    setGameTypeLabelText();
}

QImage Futboard::createBackgroundImage() {
    // Records the tab state this image is drawn in. drawScoreboard tests the same label text, so
    // the recorded state and the image agree.
    m_tabDrawn = !gameTypeLabel().text().isEmpty();
    return drawScoreboard(backgroundImageScale());
}

// This is const and does not touch m_tabDrawn, so images made directly at other scales leave the
// tracked state alone.
QImage Futboard::drawScoreboard(double scale) const {
    const bool tab = !gameTypeLabel().text().isEmpty();
    const QColor away = colorAway().toQColor(), home = colorHome().toQColor();
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), scale, [&](QPainter& p) {
        if (tab) drawGameTypeTab(p);
        drawBand(p);
        drawScoreBox(p);
        drawTeamTabs(p, away, home);
    });
}
