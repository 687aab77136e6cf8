/*
 * Builds and refreshes the clock longboard. The constructor reads the team colours from storage,
 * sets the 554 by 48 design area, creates the labels and positions the board.
 * createBackgroundImage decides from the stored description and score type which second-row labels
 * are hidden, records whether the band shows, and paints band, strip, boxes and colour squares.
 * The refresh paths run the shared base code first and then rewrite the counters and the ordinal
 * period, since the base writes bare values into them.
 */
#include "scoreboard/ClockLongboard.h"

#include "app/SBColors.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/LongStrip.h"
#include "scoreboard/SBStorage.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Scores of 1000 or more are refused, so a score has at most three digits in its 30-unit box.
constexpr int64_t kClockLongboardScoreLimit = 1000;

const QColor kLineGrey = QColor::fromRgbF(0.776f, 0.776f, 0.776f);

// White, centred, "HelveticaNeue-Bold" 14, shrinking like a team name.
std::shared_ptr<Label> createDescriptionLabel(const QRectF& frame) {
    // Built on a team label so it shrinks to fit like a name; colour, alignment and font are then
    // set over the team label's.
    auto label = LongStrip::createTeamLabel(frame);
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(QStringLiteral("HelveticaNeue-Bold"), 14);
    return label;
}

// The counters share the description's look but are left-aligned under their team's name.
std::shared_ptr<Label> createOtherInfoLabel(const QRectF& frame) {
    auto label = createDescriptionLabel(frame);
    label->setTextAlignment(Qt::AlignLeft);
    return label;
}

// No font is set here, so the period keeps the team label's font.
std::shared_ptr<Label> createPeriodLabel(const QRectF& frame) {
    auto label = LongStrip::createTeamLabel(frame);
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignHCenter);
    return label;
}

// Only an empty string counts as blank; a string of spaces still shows its label.
bool isBlank(const QString& text) { return text.isEmpty(); }

// The band spans y 18 to 48, so the second row at y 28 sits on it; it is painted first, so the
// strip covers its top 10 units.
void drawDescriptionPanel(QPainter& p) {
    QPainterPath band;
    band.addRoundedRect(QRectF(1, 18, 552, 30), 2, 2);
    p.fillPath(band, QColor::fromRgbF(0, 0, 0, 0.6f));
}

// The dark period box runs from x 402 to 552; with the clock, the divider at x 476.5 splits it
// between the period (402 to 477) and the clock (477 to 552). The team panels are 37 to 202 and
// 237 to 402.
void drawBackground(QPainter& p, bool withClock) {
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, 554, 28), 2, 2);
    p.fillPath(frame, LongStrip::systemGrey());
    const QRectF periodBox(402, 2, 150, 24);
    LongStrip::fillGradient(p, periodBox);
    p.fillRect(periodBox, QColor::fromRgbF(0, 0, 0, 0.8f));
    if (withClock) p.fillRect(QRectF(476.5, 4, 1, 20), kLineGrey);
    LongStrip::fillGradient(p, QRectF(237, 2, 165, 24));
    LongStrip::fillGradient(p, QRectF(37, 2, 165, 24));
}

// Each colour square fills the 35 units left of its team panel; teamLogoLayout puts the logos on
// the same rectangles.
void drawColorPanels(QPainter& p, const QColor& away, const QColor& home) {
    p.fillRect(QRectF(2, 2, 35, 24), away);
    p.fillRect(QRectF(202, 2, 35, 24), home);
}
}  // namespace

ClockLongboard::ClockLongboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

bool ClockLongboard::clockShown() const { return sb().showGameClock(); }

void ClockLongboard::createLabels() {
    // The names end before their score boxes: the away name starts at x 41, the home name at x
    // 242.
    const QRectF awayScore(167, 1, 30, 24), homeScore(367, 1, 30, 24);
    setAwayLabel(LongStrip::createTeamLabel(LongStrip::nameBeforeScore(41, awayScore)));
    setHomeLabel(LongStrip::createTeamLabel(LongStrip::nameBeforeScore(242, homeScore)));
    setAwayScoreLabel(LongStrip::createScoreLabel(awayScore));
    setHomeScoreLabel(LongStrip::createScoreLabel(homeScore));
    // Without the clock the period takes the whole dark box.
    setPeriodLabel(createPeriodLabel(QRectF(402, 1, clockShown() ? 75 : 150, 24)));
    setGameDescriptionLabel(createDescriptionLabel(QRectF(402, 28, 150, 20)));

    // The clock's label is state that a ClockLabelView mirrors, so frame and look are set on the
    // state and not on a view.
    TextLabelState& clock = gameClockLabel().label();
    clock.setFrame(QRectF(477, 1, 75, 24));
    clock.setTextColor(Qt::white);
    clock.setTextAlignment(Qt::AlignHCenter);
    clock.setFontName(QStringLiteral("HelveticaNeue-Bold"));
    clock.setFontSize(18);
    gameClockLabel().setTimeFormat(QStringLiteral("m:ss"));
    // The clock is hidden when storage turns the game clock off; the period then takes the whole
    // box.
    clock.setHidden(!clockShown());

    setAwaySetScoreLabel(createOtherInfoLabel(QRectF(41, 28, 150, 20)));
    setHomeSetScoreLabel(createOtherInfoLabel(QRectF(241, 28, 150, 20)));
    updateLogoViews();

    // Holds the game type for the period text.
    auto gameType = LongStrip::createTeamLabel(QRectF(0, 0, 100, 50));
    gameType->setHidden(true);
    setGameTypeLabel(gameType);

    // Runs only once every label exists: storage data first, then the scores, the counters and the
    // period text built from them.
    syncStorageDataWithUIElemnts();
    showScores();
    setScoreUpdate();
    setPeriodLabelText();
}

std::optional<ScoreboardBase::TeamLogoLayout> ClockLongboard::teamLogoLayout() const {
    // The logo rectangles are the colour squares drawn by drawColorPanels.
    return TeamLogoLayout{{QRectF(2, 2, 35, 24), {}, {}}, {QRectF(202, 2, 35, 24), {}, {}}};
}

void ClockLongboard::updateScoreboard() {
    setScoreUpdate();
    setPeriodLabelText();
    ScoreboardBase::updateScoreboard();
}

void ClockLongboard::setScoreUpdate() {
    showScoreTypeCounters();
}

void ClockLongboard::setPeriodLabelText() {
    ScoreboardBase::setPeriodLabelText();
    showOrdinalPeriod();
}

int64_t ClockLongboard::drawnScoreLimit() const {
    return kClockLongboardScoreLimit;
}

void ClockLongboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
    // The shared refresh writes bare numbers into the counters and the period.
    setScoreUpdate();
    // The ordinal period follows the counters, after the base has written the bare period number.
    showOrdinalPeriod();
}

QImage ClockLongboard::createBackgroundImage() {
    // Hidden states are set before painting, so m_descriptionIsShown matches the current storage:
    // true when the description or the counters show.
    gameDescriptionLabel().setHidden(isBlank(sb().gameDescription()));
    const bool noCounters = isBlank(sb().scoreType());
    awaySetScoreLabel().setHidden(noCounters);
    homeSetScoreLabel().setHidden(noCounters);
    m_descriptionIsShown = !gameDescriptionLabel().isHidden() || !noCounters;

    const QColor away = colorAway().toQColor();
    const QColor home = colorHome().toQColor();
    const bool withClock = clockShown();
    // Values the drawing needs are copied into locals for the lambda, which captures by reference.
    const bool band = m_descriptionIsShown;
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(), [&](QPainter& p) {
        if (band) drawDescriptionPanel(p);
        drawBackground(p, withClock);
        drawColorPanels(p, away, home);
    });
}
