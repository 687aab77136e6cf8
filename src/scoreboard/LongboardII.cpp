/*
 * Lays out and paints Longboard II. Names are placed from their score boxes. The home set-score
 * label carries the set line, and the game-type and period labels are kept hidden because only the
 * set line reads them. `setScoreUpdate` builds the set line from the stored game type, both set
 * scores and the name labels' text. It runs after label setup, after each refresh and after each
 * set-score change, because the shared steps write over that label. `createBackgroundImage` also
 * decides whether the description tab shows and how wide it is.
 */
#include "scoreboard/LongboardII.h"

#include "app/SBColors.h"
#include "platform/UserDefaults.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/LongStrip.h"
#include "scoreboard/SBStorage.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr int64_t kLongboardIIScoreLimit = 1000;
// The tab is this much wider than its text.
constexpr double kDescriptionPadding = 25;

// White, centred, "HelveticaNeue-Bold" 14; the tab grows with the text instead of shrinking it.
std::shared_ptr<Label> createGrowingDescriptionLabel(const QRectF& frame) {
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(QStringLiteral("HelveticaNeue-Bold"), 14);
    return label;
}

void drawDescriptionTab(QPainter& p, const QSizeF& size) {
    QPainterPath tab;
    // The tab starts at x 1 and y 0 and is 20 high, so it ends just below the frame's top (y 19).
    // It is drawn first, so the frame covers that overlap.
    tab.addRoundedRect(QRectF(QPointF(1, 0), size), 1, 1);
    p.fillPath(tab, QColor::fromRgbF(0, 0, 0, 0.65f));
}

void drawLongboardIIBackground(QPainter& p) {
    QPainterPath frame;
    // The frame fills the whole width at y 19 to 47. Every inner box is inset 2 units from it (y
    // 21 to 45).
    frame.addRoundedRect(QRectF(0, 19, 554, 28), 2, 2);
    p.fillPath(frame, LongStrip::systemGrey());
    const QRectF setBox(400, 21, 152, 24);
    LongStrip::fillGradient(p, setBox);
    // The 20% black layer over the gradient makes the set box darker than the two name boxes.
    p.fillRect(setBox, QColor::fromRgbF(0, 0, 0, 0.2f));
    // The name boxes span 236 to 400 and 37 to 201. The colour squares fill 2 to 37 and 201 to 236
    // between them.
    LongStrip::fillGradient(p, QRectF(236, 21, 164, 24));
    LongStrip::fillGradient(p, QRectF(37, 21, 164, 24));
}

void drawLongboardIIColorPanels(QPainter& p, const QColor& away, const QColor& home) {
    p.fillRect(QRectF(2, 21, 35, 24), away);
    p.fillRect(QRectF(201, 21, 35, 24), home);
}
}  // namespace

LongboardII::LongboardII(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

QString LongboardII::getLeadString(const QString& name) {
    // The check ignores case. "Hawks" gives "Hawks LEAD", "Heat" gives "Heat LEADS", and an empty
    // name gives " LEADS".
    const bool plural = name.toLower().endsWith(QLatin1Char('s'));
    return QStringLiteral("%1 %2").arg(name, plural ? QStringLiteral("LEAD") : QStringLiteral("LEADS"));
}

void LongboardII::createLabels() {
    const QRectF awayScore(167, 20, 30, 24), homeScore(366, 20, 30, 24);
    // Both score boxes are 30 wide. The names come out 120 wide: 41 to 161 for away and 240 to 360
    // for home.
    setAwayLabel(LongStrip::createTeamLabel(LongStrip::nameBeforeScore(41, awayScore)));
    setHomeLabel(LongStrip::createTeamLabel(LongStrip::nameBeforeScore(240, homeScore)));
    setAwayScoreLabel(LongStrip::createScoreLabel(awayScore));
    setHomeScoreLabel(LongStrip::createScoreLabel(homeScore));
    // The set line; the away set score only lives in the hidden default label.
    setHomeSetScoreLabel(LongStrip::createSetScoreLabel(QRectF(405, 20, 143, 24)));
    // The member is set before the label is made, so the tab size and the label frame agree from
    // the start.
    m_descriptionSize = QSizeF(200, 20);
    setGameDescriptionLabel(createGrowingDescriptionLabel(QRectF(QPointF(0, 0), m_descriptionSize)));

    // With the description cleared, `createBackgroundImage` finds empty text and leaves the tab
    // hidden.
    if (setFirstRunGameType(kValuesSetKey, QStringLiteral("SET"))) sb().setGameDescription(QString());

    // The set line reads these two; neither is shown.
    auto gameType = LongStrip::createTeamLabel(QRectF(0, 0, 100, 50));
    gameType->setHidden(true);
    setGameTypeLabel(gameType);
    auto period = LongStrip::createTeamLabel(QRectF(0, 0, 100, 50));
    period->setHidden(true);
    setPeriodLabel(period);

    updateLogoViews();

    syncStorageDataWithUIElemnts();
    showScores();
    // The set line is written last, from the store as it stands after the sync.
    setScoreUpdate();
}

std::optional<ScoreboardBase::TeamLogoLayout> LongboardII::teamLogoLayout() const {
    // The logo frames are the same squares `drawLongboardIIColorPanels` fills with the team
    // colours.
    return TeamLogoLayout{{QRectF(2, 21, 35, 24), {}, {}}, {QRectF(201, 21, 35, 24), {}, {}}};
}

void LongboardII::updateScoreboard() {
    setScoreUpdate();
    ScoreboardBase::updateScoreboard();
}

void LongboardII::setScoreUpdate() {
    const QString gameType = sb().gameType();
    QString prefix;
    // "SET" in any case adds "MATCH " to a tie. "Game" and "GM" go on to the set cases with no
    // prefix. Any other type shows the game type with the period text, for example "QTR 2", or
    // only "QTR" when the period is 0.
    if (gameType.compare(QLatin1String("SET"), Qt::CaseInsensitive) == 0) {
        prefix = QStringLiteral("MATCH ");
    } else if (gameType.compare(QLatin1String("Game"), Qt::CaseInsensitive) != 0 &&
               gameType.compare(QLatin1String("GM"), Qt::CaseInsensitive) != 0) {
        // Not a set game: the game type and the period, as other boards show them.
        homeSetScoreLabel().setText(sb().period() != 0 ? QStringLiteral("%1 %2").arg(gameType, periodLabel().text())
                                                       : gameType);
        return;
    }

    // At 0-0 the line reads "FIRST SET". A 2-2 tie reads "MATCH TIED 2-2" under SET and "TIED 2-2"
    // under GM. When away "Hawks" lead 3-1 it reads "Hawks LEAD 3-1": the leader's count always
    // comes first and a lead never takes the prefix.
    const int64_t away = awaySetScore(), home = homeSetScore();
    if (away == 0 && home == 0) {
        homeSetScoreLabel().setText(QStringLiteral("FIRST SET"));
    } else if (away == home) {
        homeSetScoreLabel().setText(QStringLiteral("%1TIED %2-%3").arg(prefix).arg(away).arg(home));
    } else {
        const bool awayLeads = away > home;
        // The leader's name is taken from the name label's text, as shown on the board.
        const QString& leader = awayLeads ? awayLabel().text() : homeLabel().text();
        homeSetScoreLabel().setText(QStringLiteral("%1 %2-%3")
                                        .arg(getLeadString(leader), QString::number(awayLeads ? away : home),
                                             QString::number(awayLeads ? home : away)));
    }
}

int64_t LongboardII::drawnScoreLimit() const {
    return kLongboardIIScoreLimit;
}

void LongboardII::setHomeSetScore(int64_t value) {
    // The base stores the value first, so `homeSetScore()` in `setScoreUpdate` reads the new one.
    ScoreboardBase::setHomeSetScore(value);
    setScoreUpdate();
}

void LongboardII::setAwaySetScore(int64_t value) {
    // Same order as the home setter: store first, then rebuild the set line.
    ScoreboardBase::setAwaySetScore(value);
    setScoreUpdate();
}

void LongboardII::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
    // The shared refresh ends by writing the bare home set score over the set line.
    setScoreUpdate();
}

QImage LongboardII::createBackgroundImage() {
    Label& description = gameDescriptionLabel();
    // The tab only appears or disappears when the background is rebuilt, since its visibility is
    // decided here from the store.
    m_descriptionIsShown = !sb().gameDescription().isEmpty();
    description.setHidden(!m_descriptionIsShown);
    if (m_descriptionIsShown) {
        // Never wider than the board: a longer text is cut rather than run off the strip.
        const double width = description.textWidthForFontSize(description.fontSize()) + kDescriptionPadding;
        m_descriptionSize = QSizeF(std::min(width, kDesignWidth - 1), 20);
        // Once placed on the canvas the label's frame is in canvas units.
        const double scale = labelsHaveBeenScaled() ? scaleFactor() : 1.0;
        description.setFrame(QRectF(description.frame().topLeft(), m_descriptionSize * scale));
    }

    const QColor away = colorAway().toQColor();
    const QColor home = colorHome().toQColor();
    // The tab state and size are copied before drawing, so the painter uses the values fixed
    // above.
    const bool tab = m_descriptionIsShown;
    const QSizeF tabSize = m_descriptionSize;
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(), [&](QPainter& p) {
        if (tab) drawDescriptionTab(p, tabSize);
        drawLongboardIIBackground(p);
        drawLongboardIIColorPanels(p, away, home);
    });
}
