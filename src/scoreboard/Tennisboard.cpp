/*
 * A tennis board with the away row on top and the home row below, each holding a name, match, set
 * and points column; the points are the base class scores, kept between 0 and 99. With tennis
 * scoring on, a step goes 0, 15, 30, 40 and then by tens past 40. Equal points past 40 are deuce,
 * 50 against 40 is an advantage, and a lead of 20 past 40 wins the game: the points clear and the
 * winner's set score grows. `changeScore` applies one step through `setScoresFrom`, and
 * `showPoints` shows an advantage as "AD" beside a blank. The description, game type and period
 * labels exist only hidden.
 */
#include "scoreboard/Tennisboard.h"

#include "app/SBColors.h"
#include "platform/Scheduler.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"

#include <QPainter>
#include <cstdlib>

namespace {
constexpr int64_t kHighestPoints = 99;
constexpr int64_t kForty = 40;
constexpr int64_t kAdvantage = 50;
// A lead this large past 40 wins the game.
constexpr int64_t kGameLead = 20;

// The board keeps points from 0 to 99; setters refuse anything outside.
bool inRange(int64_t points) { return points >= 0 && points <= kHighestPoints; }

// Points whose labels show the plain numbers: no advantage is being played.
bool showsNumbers(int64_t away, int64_t home) {
    // The numbers show when both sides are at or under 40, on deuce, or once a game is won.
    return (away <= kForty && home <= kForty) || away == home || std::llabs(away - home) >= kGameLead;
}

// Points left past 40 by counting in ones (tennis scoring off) read as the tennis state
// they show: deuce, or the advantage of the side ahead. Steps then go on from there
// rather than past the highest points the board keeps.
void asTennisState(int64_t& away, int64_t& home) {
    // Counted in ones, 45 and 45 become deuce at 40 and 40, while 43 against 41 becomes an away
    // advantage of 50 against 40.
    if ((away <= kForty && home <= kForty) || std::llabs(away - home) >= kGameLead) return;
    if (away == home) {
        away = home = kForty;
        return;
    }
    const bool awayAhead = away > home;
    away = awayAhead ? kAdvantage : kForty;
    home = awayAhead ? kForty : kAdvantage;
}

int64_t stepped(int64_t points, bool up) {
    // Up: 0→15, 15→30, 30→40, 40→50, 50→60. Down: 30→15, 15→0, 40→30, 50→40, never below 0.
    if (up) return points + (points <= 15 ? 15 : 10);
    const int64_t down = points - (points < kForty ? 15 : 10);
    return down > 0 ? down : 0;
}
}  // namespace

Tennisboard::Tennisboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    // The four colours come from the strings the store keeps.
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    setOtherColor1(SBColors::sbColorFromString(sb().otherColor1()));
    setOtherColor2(SBColors::sbColorFromString(sb().otherColor2()));
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

std::shared_ptr<Label> Tennisboard::createTeamLabel(const QRectF& frame) const {
    // Names use the home colour, 22 pt and left-aligned; `drawBackground` sets that colour again
    // on each redraw.
    return Label::boardLabel(frame, colorHome().toQColor(), Qt::AlignLeft, QStringLiteral("Avenir-Black"), 22);
}

std::shared_ptr<Label> Tennisboard::createScoreLabel(const QRectF& frame) const {
    auto label = std::make_shared<Label>(frame);
    label->setTextColor(colorHome().toQColor());
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(QStringLiteral("AvenirNextCondensed-Bold"), 25);
    return label;
}

std::shared_ptr<Label> Tennisboard::createSetScoreLabel(const QRectF& frame) const {
    // Set and match scores reuse the point label's centring, then turn white in a heavier 24 pt
    // font.
    auto label = createScoreLabel(frame);
    label->setTextColor(Qt::white);
    label->setFont(QStringLiteral("Avenir-Heavy"), 24);
    return label;
}

void Tennisboard::createLabels() {
    // Both rows are 35 high (away at y 0, home at y 35); the columns go match at x 193, set at
    // 231, points at 269, in line with the panels drawn in `drawBackground`.
    setAwayLabel(createTeamLabel(QRectF(15, 0, 155, 35)));
    setHomeLabel(createTeamLabel(QRectF(15, 35, 155, 35)));
    setAwayScoreLabel(createScoreLabel(QRectF(269, 0, 32, 35)));
    setHomeScoreLabel(createScoreLabel(QRectF(269, 35, 32, 35)));
    setAwaySetScoreLabel(createSetScoreLabel(QRectF(231, 0, 32, 35)));
    setHomeSetScoreLabel(createSetScoreLabel(QRectF(231, 35, 32, 35)));
    setAwayMatchScoreLabel(createSetScoreLabel(QRectF(193, 0, 32, 35)));
    setHomeMatchScoreLabel(createSetScoreLabel(QRectF(193, 35, 32, 35)));
    // Not shown on this board; they exist so the shared set-up has labels to fill.
    auto description = createScoreLabel(QRectF(0, 0, 100, 50));
    auto gameType = createScoreLabel(QRectF(0, 0, 100, 50));
    auto period = createScoreLabel(QRectF(0, 0, 100, 50));
    for (const auto& hidden : {description, gameType, period}) hidden->setHidden(true);
    setGameDescriptionLabel(description);
    setGameTypeLabel(gameType);
    setPeriodLabel(period);

    syncStorageDataWithUIElemnts();
    // `showPoints` runs last, so the point labels end with its text.
    showPoints();
}

void Tennisboard::showPoints() {
    const int64_t away = awayScore(), home = homeScore();
    // Without tennis scoring the points are plain counts.
    if (!sb().tennisScoring() || showsNumbers(away, home)) {
        awayScoreLabel().setText(QString::number(away));
        homeScoreLabel().setText(QString::number(home));
        return;
    }
    // Equal points never get here, so exactly one side is ahead: it shows "AD" and the other side
    // shows nothing.
    const bool homeAhead = home > away;
    (homeAhead ? homeScoreLabel() : awayScoreLabel()).setText(QStringLiteral("AD"));
    (homeAhead ? awayScoreLabel() : homeScoreLabel()).setText(QString());
}

void Tennisboard::setHomeScore(int64_t value) {
    // A value outside 0 to 99 changes nothing; a stored value is shown as a plain number until
    // `showPoints` runs.
    if (!inRange(value)) return;
    ScoreboardBase::setHomeScore(value);
    homeScoreLabel().setText(QString::number(homeScore()));
}

void Tennisboard::setAwayScore(int64_t value) {
    if (!inRange(value)) return;
    ScoreboardBase::setAwayScore(value);
    awayScoreLabel().setText(QString::number(awayScore()));
}

void Tennisboard::setHomeScore(int64_t homeScore, int64_t andAwayScore) {
    // `setScoresFrom` takes the away score first, so the arguments swap here.
    setScoresFrom(andAwayScore, homeScore);
    updateScoreboard();
}

void Tennisboard::setScoresFrom(int64_t away, int64_t home) {
    if (!sb().tennisScoring() || (away <= kForty && home <= kForty)) {
        setAwayScore(away);
        setHomeScore(home);
    } else if (away == home) {
        // Deuce again after an advantage was lost.
        setAwayScore(kForty);
        setHomeScore(kForty);
    } else if (std::llabs(away - home) >= kGameLead) {
        // Winning the game clears both points and adds one set to the leader: 60 against 40 gives
        // the away side a set.
        setAwayScore(0);
        setHomeScore(0);
        if (away > home)
            setAwaySetScore(awaySetScore() + 1);
        else
            setHomeSetScore(homeSetScore() + 1);
    } else {
        setAwayScore(away);
        setHomeScore(home);
        // An advantage stores 50 against 40 and then replaces the plain numbers with "AD".
        showPoints();
    }
}

void Tennisboard::changeScore(bool up, bool forHome) {
    int64_t away = awayScore(), home = homeScore();
    // The stored points become a tennis state first, so that a step starts from deuce or an
    // advantage.
    asTennisState(away, home);
    int64_t& side = forHome ? home : away;
    // From deuce, an away step gives 50 against 40 (an advantage); from 40 against 50, the same
    // step gives 50 against 50, which `setScoresFrom` turns back into deuce.
    side = stepped(side, up);
    setScoresFrom(away, home);
    // The redraw waits for the end of the current event, as the touch that made it.
    services().scheduler.after(0, LifetimeGuard::Guarded(lifetimeToken(), [this] { updateScoreboard(); }));
}

void Tennisboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    // `showPoints` runs after the base refresh, so its advantage text is what the point labels
    // keep.
    showPoints();
}

QImage Tennisboard::createBackgroundImage() { return drawBackground(); }

QImage Tennisboard::drawBackground() {
    // Names and points follow the home colour; a colour change reaches them with the redraw.
    const QColor home = colorHome().toQColor();
    // All four labels take the home colour, the away row's included.
    for (Label* label : {&awayLabel(), &homeLabel(), &awayScoreLabel(), &homeScoreLabel()}) label->setTextColor(home);

    // The background is drawn in design units and scaled by `backgroundImageScale`.
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(), [&](QPainter& p) {
        // The away colour fills both rows up to x 295 and shows around the match scores; panels in
        // `otherColor1` sit behind the names and the points, and a home-coloured column sits
        // behind the set scores.
        p.fillRect(QRectF(0, 0, 295, 70), colorAway().toQColor());
        const QColor panels = otherColor1().toQColor();
        p.fillRect(QRectF(10, 35, 180, 35), panels);
        p.fillRect(QRectF(10, 0, 180, 35), panels);
        p.fillRect(QRectF(266, 0, 38, 70), panels);
        p.fillRect(QRectF(228, 0, 38, 70), home);

        p.setRenderHint(QPainter::Antialiasing);
        // A 0.25-wide line in `otherColor2` splits the rows from x 10 and outlines the board out
        // to x 304.
        p.setPen(QPen(otherColor2().toQColor(), 0.25));
        p.drawLine(QPointF(10, 35), QPointF(304, 35));
        p.drawLine(QPointF(0, 0), QPointF(304, 0));
        p.drawLine(QPointF(0, 70), QPointF(304, 70));
        p.drawLine(QPointF(0, 70), QPointF(0, 0));
        p.drawLine(QPointF(304, 70), QPointF(304, 0));
    });
}
