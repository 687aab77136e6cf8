/*
 * Builds the ice-hockey board's labels and clocks at fixed design coordinates, draws its
 * background, and turns four penalty timers into the power-play bar, which is the shot clock
 * label. The constructor sets both team colours and the area before createLabels, because
 * createLabels colours the bar from colorHome. Remote text goes through
 * setPowerPlayClock(QString), which checks all four parts and then calls the numeric overload.
 * That overload asks powerPlay for the caption and signed time, then sets, starts and shows or
 * hides the bar. createBackgroundImage settles which optional labels are hidden before drawing,
 * because drawScoreboard reads that state to decide which bands to paint.
 */
#include "scoreboard/Hockeyboard.h"

#include "app/SBColors.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/TextStyle.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr int64_t kHockeyboardScoreLimit = 1000;
// Shared by the description band and both counter bands.
constexpr double kBandOpacity = 0.6;
// Space between a name's box and its score's.
constexpr double kHockeyNameGap = 6;

const QString kBold = QStringLiteral("HelveticaNeue-Bold");
const QString kCondensedBold = QStringLiteral("HelveticaNeue-CondensedBold");
const QString kCondensedBlack = QStringLiteral("HelveticaNeue-CondensedBlack");

// The other factories start from this one, so every label they make is white and shrinks to fit
// unless changed afterwards.
std::shared_ptr<Label> createHockeyTeamLabel(const QRectF& frame) {
    return Label::boardLabel(frame, Qt::white, Qt::AlignLeft, kCondensedBold, 25);
}

std::shared_ptr<Label> createHockeyScoreLabel(const QRectF& frame) {
    auto label = createHockeyTeamLabel(frame);
    label->setTextAlignment(Qt::AlignRight);
    label->setFont(kCondensedBold, 30);
    return label;
}

std::shared_ptr<Label> createHockeyDescriptionLabel(const QRectF& frame) {
    auto label = createHockeyTeamLabel(frame);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(kCondensedBold, 16);
    return label;
}

// Built from the description label, but alignment and font are both replaced, so only the colour
// and shrink-to-fit carry over.
std::shared_ptr<Label> createHockeyOtherInfoLabel(const QRectF& frame) {
    auto label = createHockeyDescriptionLabel(frame);
    label->setTextAlignment(Qt::AlignRight);
    label->setFont(kBold, 18);
    return label;
}

// Black because it sits on the white box.
std::shared_ptr<Label> createHockeyPeriodLabel(const QRectF& frame) {
    auto label = createHockeyTeamLabel(frame);
    label->setTextColor(Qt::black);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(kCondensedBold, 21);
    return label;
}

// Styles the timer's own label state; unlike the factories above, it does not turn on
// shrink-to-fit.
void styleClock(TQTimerLabel& clock, const QRectF& frame, const QColor& color, double fontSize) {
    TextLabelState& label = clock.label();
    label.setFrame(frame);
    label.setTextColor(color);
    label.setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label.setFontName(kCondensedBlack);
    label.setFontSize(fontSize);
}

// A penalty time as the remote writes it; nothing for anything else.
std::optional<double> penaltyTime(const QString& part) {
    bool ok = false;
    // Trimming lets "90, 0, 0, 0" through as well as "90,0,0,0".
    const double seconds = part.trimmed().toDouble(&ok);
    // The isfinite test is needed because NaN fails both range comparisons and would otherwise
    // pass. The range is inclusive: "3600" is accepted, "3600.5" is refused.
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > Hockeyboard::kLongestPenalty) return std::nullopt;
    return seconds;
}

// Negative, NaN or infinite times count as a timer that is not running, since powerPlay is public
// and takes any doubles.
double running(double seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0; }
}  // namespace

Hockeyboard::Hockeyboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    setScoreboardArea(QRectF(0, 0, kDesignWidth, kDesignHeight));
    createLabels();
    positionScoreboard();
}

void Hockeyboard::createLabels() {
    const bool gameClockOn = sb().showGameClock();
    const bool awayLogo = sb().useAwayLogo();
    const bool homeLogo = sb().useHomeLogo();

    // Dereferencing is sound here because this class's teamLogoLayout always returns a value.
    const TeamLogoLayout logos = *teamLogoLayout();
    setAwayLabel(createHockeyTeamLabel(logos.away.nameFrame(awayLogo)));
    setHomeLabel(createHockeyTeamLabel(logos.home.nameFrame(homeLogo)));
    // Scores are right-aligned in 165–200 and 380–415, just past the name boxes.
    setAwayScoreLabel(createHockeyScoreLabel(QRectF(165, 0, 35, 50)));
    setHomeScoreLabel(createHockeyScoreLabel(QRectF(380, 0, 35, 50)));
    setAwaySetScoreLabel(createHockeyOtherInfoLabel(QRectF(50, 50, 150, 30)));
    setHomeSetScoreLabel(createHockeyOtherInfoLabel(QRectF(265, 50, 150, 30)));
    // With the game clock the period takes 430–490, the part left of the clock; without it, it
    // takes the whole 145-wide white box.
    setPeriodLabel(createHockeyPeriodLabel(QRectF(430, 0, gameClockOn ? 60 : 145, 50)));

    styleClock(gameClockLabel(), QRectF(490, 0, 85, 50), Qt::black, 28);
    gameClockLabel().setTimeFormat(QStringLiteral("m:ss"));
    gameClockLabel().label().setHidden(!gameClockOn);
    // The power-play bar sits on top of the white box, outside the board's rectangle.
    styleClock(shotClockLabel(), QRectF(430, -kPowerPlayBarHeight, 145, kPowerPlayBarHeight), Qt::white, 18);
    // Home colour until setPowerPlayClock recolours the bar for the side it favours; hidden until
    // a power play starts.
    shotClockLabel().label().setBackgroundColor(colorHome().toQColor());
    shotClockLabel().setTimeFormat(QStringLiteral("m:ss"));
    shotClockLabel().label().setHidden(true);

    setGameDescriptionLabel(createHockeyDescriptionLabel(QRectF(430, 50, 145, 30)));
    updateLogoViews();

    // Holds the game type for the period text; never shown.
    auto gameType = createHockeyTeamLabel(QRectF(0, 0, 100, 50));
    gameType->setHidden(true);
    setGameTypeLabel(gameType);

    // These run last because they fill in the labels made above.
    syncStorageDataWithUIElemnts();
    setScoreUpdate();
    setPeriodLabelText();
}

// Worked ends: the away name runs 55–159 with a logo and 5–159 without, 6 short of its score at
// 165. The home name runs 270–374 with a logo, 6 short of 380, and 220–355 without.
std::optional<ScoreboardBase::TeamLogoLayout> Hockeyboard::teamLogoLayout() const {
    // Without a logo the name takes the logo's place too. Names stop short of their
    // scores, so a long name never runs into them.
    return TeamLogoLayout{
        {QRectF(0, 0, 50, 50), QRectF(55, 0, 110 - kHockeyNameGap, 50), QRectF(5, 0, 160 - kHockeyNameGap, 50)},
        {QRectF(215, 0, 50, 50), QRectF(270, 0, 110 - kHockeyNameGap, 50), QRectF(220, 0, 135, 50)}};
}

// Counter and period text are refreshed before the base class's update runs.
void Hockeyboard::updateScoreboard() {
    setScoreUpdate();
    setPeriodLabelText();
    ScoreboardBase::updateScoreboard();
}

void Hockeyboard::setScoreUpdate() {
    showScoreTypeCounters();
}

void Hockeyboard::setPeriodLabelText() {
    showOrdinalPeriod();
    ScoreboardBase::setPeriodLabelText();
}

int64_t Hockeyboard::drawnScoreLimit() const {
    return kHockeyboardScoreLimit;
}

// Scores are written after the base class's UI update.
void Hockeyboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
}

void Hockeyboard::setShotClockHidden(bool hidden, std::optional<SBRgba> withColor) {
    shotClockLabel().label().setHidden(hidden);
    // With no colour given, the bar keeps its last background.
    if (withColor) shotClockLabel().label().setBackgroundColor(withColor->toQColor());
    updateScoreboard();
}

void Hockeyboard::setPowerPlayClock(const QString& text) {
    const QStringList parts = text.split(u',');
    // A trailing comma or a missing field changes the part count, so "30,0,0,0," and "30,0,0" are
    // both refused.
    if (parts.size() != 4) return;
    std::array<double, 4> times{};
    for (size_t i = 0; i < times.size(); ++i) {
        const auto seconds = penaltyTime(parts[qsizetype(i)]);
        // All four parts are checked before anything changes, so one bad part leaves the bar
        // exactly as it was.
        if (!seconds) return;
        times[i] = *seconds;
    }
    setPowerPlayClock(times[0], times[1], times[2], times[3]);
}

// Counts only running timers; aMin and hMin are the sooner end when that side has two penalties.
Hockeyboard::PowerPlay Hockeyboard::powerPlay(double away1, double away2, double home1, double home2) {
    const double a1 = running(away1), a2 = running(away2), h1 = running(home1), h2 = running(home2);
    const int away = (a1 > 0) + (a2 > 0);
    const int home = (h1 > 0) + (h2 > 0);
    const double aMin = std::min(a1, a2), aMax = std::max(a1, a2);
    const double hMin = std::min(h1, h2), hMax = std::max(h1, h2);
    // Positive: the away side has, or will next have, the extra man.
    switch (away + home) {
    case 0: return {};
    // One penalty: the penalised side is a man short. An away penalty of 45 gives 0 − 45 = −45,
    // shown on the home colour.
    case 1: return {QStringLiteral("POWER PLAY"), hMax - aMax};
    case 2:
        // One each: the bar counts down to the first penalty to end, signed for the side that then
        // gets the extra man. Away 90 and home 30 give −30. A tie goes to the away side.
        if (away == home) return {QStringLiteral("4 on 4"), hMax < aMax ? -hMax : aMax};
        // Both penalties on one side: the other side has two extra men until the sooner of the two
        // ends.
        return {QStringLiteral("2-MAN ADV"), home > away ? hMin : -aMin};
    case 3:
        // Home has two and away one, so away is ahead until the away penalty or the sooner home
        // one ends.
        if (home > away) return {QStringLiteral("4 on 3"), std::min(aMax, hMin)};
        return {QStringLiteral("4 on 3"), -std::min(hMax, aMin)};
    // Only four running timers reach here: two each, and the first to end decides the side and the
    // time.
    default: return {QStringLiteral("3 on 3"), hMin < aMin ? -hMin : aMin};
    }
}

void Hockeyboard::setPowerPlayClock(double away1, double away2, double home1, double home2) {
    const PowerPlay play = powerPlay(away1, away2, home1, home2);
    double seconds = std::round(play.time);  // halves away from zero
    // The sign is read after rounding, so −0.4 becomes −0.0, which is not below zero, and shows on
    // the away colour.
    const bool homeColour = seconds < 0;
    seconds = std::abs(seconds);
    if (play.caption) {
        shotClockLabel().setPrefixText(*play.caption);
        shotClockLabel().resetToTime(seconds);
        // The bar only runs while the game clock does; otherwise it shows a still time.
        if (gameClockLabel().counting()) shotClockLabel().start();
    }
    // With no caption the bar is hidden. The colour is still applied, which is the away colour
    // because the time is then zero.
    setShotClockHidden(!play.caption, homeColour ? colorHome() : colorAway());
}

QImage Hockeyboard::createBackgroundImage() {
    // The hidden state must be set before drawing, because drawScoreboard reads it. The home
    // counter always follows the away counter.
    gameDescriptionLabel().setHidden(sb().gameDescription().isEmpty());
    awaySetScoreLabel().setHidden(sb().scoreType().isEmpty());
    homeSetScoreLabel().setHidden(awaySetScoreLabel().isHidden());
    return ImageContext::draw(QSizeF(kDesignWidth, kDesignHeight), backgroundImageScale(),
                              [this](QPainter& p) { drawScoreboard(p); });
}

void Hockeyboard::drawScoreboard(QPainter& p) const {
    p.save();
    p.setPen(QPen(lineColor(), 1));
    p.setBrush(Qt::white);
    // A 144.5 width with a 1-unit pen puts the stroke's outer edge at 575, the image's right edge.
    p.drawRect(QRectF(430, 0, 144.5, 50));
    // The divider between the period and the game clock is drawn only when the clock is shown.
    if (sb().showGameClock()) p.drawLine(QPointF(490, 5), QPointF(490, 45));
    p.restore();
    if (!gameDescriptionLabel().isHidden()) {
        p.setOpacity(kBandOpacity);
        p.fillRect(QRectF(430, 50, 145, 30), lineColor());
        p.setOpacity(1);
    }

    const bool countersShown = !awaySetScoreLabel().isHidden();
    const QColor away = colorAway().toQColor();
    const QColor home = colorHome().toQColor();
    // The team panels are painted after the box, so they cover the half of the box's left stroke
    // that lies left of 430.
    p.fillRect(QRectF(0, 0, 215, 50), away);
    p.fillRect(QRectF(215, 0, 215, 50), home);
    if (countersShown) {
        p.setOpacity(kBandOpacity);
        p.fillRect(QRectF(0, 50, 215, 30), away);
        p.fillRect(QRectF(215, 50, 215, 30), home);
        p.setOpacity(1);
    }
}
