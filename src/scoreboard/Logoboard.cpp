/*
 * Builds a board like the hockey one, but with black clock boxes and an optional shot clock that
 * widens the area. The constructor picks the area width from the shot-clock setting before
 * createLabels places the labels, and the background is drawn at that area's size.
 * timerLabelDidChange stops the shot clock showing more time than a running countdown game clock
 * has left. Optional labels are hidden before drawing, because drawScoreboard reads their hidden
 * state.
 */
#include "scoreboard/Logoboard.h"

#include "app/SBColors.h"
#include "scoreboard/ImageContext.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/TextStyle.h"

#include <QPainter>

namespace {
constexpr int64_t kLogoboardScoreLimit = 1000;
constexpr double kLogoBandOpacity = 0.6;

const QString kLogoBold = QStringLiteral("HelveticaNeue-Bold");
const QString kLogoCondensedBold = QStringLiteral("HelveticaNeue-CondensedBold");

// The other label factories start from this one: white, shrinking to fit.
std::shared_ptr<Label> createLogoTeamLabel(const QRectF& frame) {
    return Label::boardLabel(frame, Qt::white, Qt::AlignLeft, kLogoBold, 24);
}

std::shared_ptr<Label> createLogoScoreLabel(const QRectF& frame) {
    auto label = createLogoTeamLabel(frame);
    label->setTextAlignment(Qt::AlignRight);
    label->setFont(kLogoCondensedBold, 30);
    return label;
}

std::shared_ptr<Label> createLogoDescriptionLabel(const QRectF& frame) {
    auto label = createLogoTeamLabel(frame);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(kLogoCondensedBold, 14);
    return label;
}

// Keeps the description's condensed bold 14 and only turns left-aligned.
std::shared_ptr<Label> createLogoOtherInfoLabel(const QRectF& frame) {
    auto label = createLogoDescriptionLabel(frame);
    label->setTextAlignment(Qt::AlignLeft);
    return label;
}

// White, unlike the hockey board's black period text, because this box is black.
std::shared_ptr<Label> createLogoPeriodLabel(const QRectF& frame) {
    auto label = createLogoTeamLabel(frame);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(kLogoCondensedBold, 21);
    return label;
}

void styleLogoClock(TQTimerLabel& clock, const QRectF& frame, const QColor& color, double fontSize) {
    TextLabelState& label = clock.label();
    label.setFrame(frame);
    label.setTextColor(color);
    label.setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label.setFontName(kLogoCondensedBold);
    label.setFontSize(fontSize);
}

}  // namespace

Logoboard::Logoboard(ScoreboardServices services) : ScoreboardBase(std::move(services)) {
    setColorAway(SBColors::sbColorFromString(sb().colorAwayTeam()));
    setColorHome(SBColors::sbColorFromString(sb().colorHomeTeam()));
    // The width follows the shot-clock setting, read once here.
    setScoreboardArea(QRectF(0, 0, sb().showShotClock() ? kWidthWithShotClock : kWidthWithoutShotClock, kDesignHeight));
    createLabels();
    positionScoreboard();
}

void Logoboard::createLabels() {
    const bool gameClockOn = sb().showGameClock();
    const bool shotClockOn = sb().showShotClock();
    const bool awayLogo = sb().useAwayLogo();
    const bool homeLogo = sb().useHomeLogo();

    // Dereferencing is sound because this class's teamLogoLayout always returns a value.
    const TeamLogoLayout logos = *teamLogoLayout();
    setAwayLabel(createLogoTeamLabel(logos.away.nameFrame(awayLogo)));
    setHomeLabel(createLogoTeamLabel(logos.home.nameFrame(homeLogo)));
    // Scores sit in 160–205 and 375–420. A name without a logo ends at 160 or 375, exactly where
    // its score starts.
    setAwayScoreLabel(createLogoScoreLabel(QRectF(160, 0, 45, 50)));
    setHomeScoreLabel(createLogoScoreLabel(QRectF(375, 0, 45, 50)));
    // Counters use the 20-unit band below the panels, y 50–70.
    setAwaySetScoreLabel(createLogoOtherInfoLabel(QRectF(10, 50, 150, 20)));
    setHomeSetScoreLabel(createLogoOtherInfoLabel(QRectF(225, 50, 150, 20)));

    styleLogoClock(gameClockLabel(), QRectF(479, 0, 60, 50), Qt::white, 21);
    // Alone, the shot clock takes the game clock's place.
    const QRectF shotFrame = !gameClockOn && shotClockOn ? QRectF(479, 0, 60, 48) : QRectF(538, 0, 40, 48);
    styleLogoClock(shotClockLabel(), shotFrame, shotClockColor(), 24);

    // With either clock the period takes 430–480; with none it takes 430–540.
    setPeriodLabel(createLogoPeriodLabel(QRectF(430, 0, gameClockOn || shotClockOn ? 50 : 110, 50)));
    // 430–580 with the shot clock, 430–540 without it.
    setGameDescriptionLabel(createLogoDescriptionLabel(QRectF(430, 50, shotClockOn ? 150 : 110, 20)));
    updateLogoViews();

    gameClockLabel().setTimeFormat(QStringLiteral("m:ss"));
    gameClockLabel().label().setHidden(!gameClockOn);
    // The shot clock shows seconds only.
    shotClockLabel().setTimeFormat(QStringLiteral("ss"));
    shotClockLabel().label().setHidden(!shotClockOn);

    // Holds the game type for the period text; never shown.
    auto gameType = createLogoTeamLabel(QRectF(0, 0, 100, 50));
    gameType->setHidden(true);
    setGameTypeLabel(gameType);

    syncStorageDataWithUIElemnts();
    setScoreUpdate();
    setPeriodLabelText();
}

std::optional<ScoreboardBase::TeamLogoLayout> Logoboard::teamLogoLayout() const {
    // Without a logo the name takes the logo's place too.
    return TeamLogoLayout{{QRectF(0, 0, 50, 50), QRectF(55, 0, 100, 50), QRectF(10, 0, 150, 50)},
                          {QRectF(215, 0, 50, 50), QRectF(270, 0, 100, 50), QRectF(225, 0, 150, 50)}};
}

void Logoboard::updateScoreboard() {
    setScoreUpdate();
    setPeriodLabelText();
    ScoreboardBase::updateScoreboard();
}

void Logoboard::setScoreUpdate() {
    showScoreTypeCounters();
}

void Logoboard::setPeriodLabelText() {
    showOrdinalPeriod();
    ScoreboardBase::setPeriodLabelText();
}

int64_t Logoboard::drawnScoreLimit() const {
    return kLogoboardScoreLimit;
}

void Logoboard::updateScoreboardUI() {
    ScoreboardBase::updateScoreboardUI();
    showScores();
}

void Logoboard::timerLabelDidChange(TQTimerLabel& timerLabel) {
    // A count-up game clock reads the time played, which says nothing about the shot clock.
    if (hasShotClockLabel() && &timerLabel == &gameClockLabel() && timerLabel.counting() &&
        timerLabel.timerType() == TQTimerType::Countdown) {
        const double game = timerLabel.getTimeRemaining();
        // With 18 seconds of game left and 24 on the shot clock, the shot clock is reset to 18 and
        // started.
        if (game <= shotClockLabel().getTimeRemaining()) {
            shotClockLabel().resetToTime(game);
            shotClockLabel().start();
        }
    }
    // The base class is told of every change, clamped or not.
    ScoreboardBase::timerLabelDidChange(timerLabel);
}

QImage Logoboard::createBackgroundImage() {
    // Set before drawing, because drawScoreboard reads these flags; the home counter follows the
    // away counter.
    gameDescriptionLabel().setHidden(sb().gameDescription().isEmpty());
    awaySetScoreLabel().setHidden(sb().scoreType().isEmpty());
    homeSetScoreLabel().setHidden(awaySetScoreLabel().isHidden());
    return ImageContext::draw(scoreboardArea().size(), backgroundImageScale(),
                              [this](QPainter& p) { drawScoreboard(p); });
}

void Logoboard::drawScoreboard(QPainter& p) const {
    const bool shotClockOn = sb().showShotClock();
    const bool descriptionShown = !gameDescriptionLabel().isHidden();
    const bool countersShown = !awaySetScoreLabel().isHidden();

    // The shot-clock box is 539–579; the period and game clock box is 430–539.
    if (shotClockOn) p.fillRect(QRectF(539, 0, 40, 50), Qt::black);
    p.fillRect(QRectF(430, 0, 109, 50), Qt::black);
    if (descriptionShown) {
        // The clock boxes reach down into the band, half see-through.
        p.setOpacity(kLogoBandOpacity);
        p.fillRect(QRectF(540, 0, 40, 70), Qt::black);
        p.fillRect(QRectF(430, 0, 110, 70), Qt::black);
        p.setOpacity(1);
    }
    p.save();
    p.setOpacity(kLogoBandOpacity);
    // The dividers are white at band opacity. save and restore keep the pen and opacity from
    // reaching the panels.
    p.setPen(QPen(Qt::white, 1));
    if (shotClockOn) p.drawLine(QPointF(539, 6.5), QPointF(539, 42.5));
    if (sb().showGameClock()) p.drawLine(QPointF(480.75, 6.5), QPointF(480.75, 42.5));
    p.restore();

    const QColor away = colorAway().toQColor();
    const QColor home = colorHome().toQColor();
    p.fillRect(QRectF(0, 0, 215, 50), away);
    if (countersShown) {
        p.setOpacity(kLogoBandOpacity);
        // Painting the same colour over the opaque panel leaves y 0–50 unchanged, so only the
        // 50–70 strip shows at 60%.
        p.fillRect(QRectF(0, 0, 215, 70), away);
        p.setOpacity(1);
    }
    p.fillRect(QRectF(215, 0, 215, 50), home);
    if (countersShown) {
        p.setOpacity(kLogoBandOpacity);
        p.fillRect(QRectF(215, 0, 215, 70), home);
        p.setOpacity(1);
    }
}
