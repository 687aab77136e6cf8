// A board's values: clamping, showing, storing and announcing them.
#include "platform/UserDefaults.h"
#include "scoreboard/Label.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardNotifications.h"

#include <algorithm>
#include <limits>

namespace {
// Only the lower bound is enforced: negatives become 0 and large values pass through.
int64_t clamped(int64_t value) { return value < 0 ? 0 : value; }
// Wraps the value as qint64 for the notification payload.
QVariant number(int64_t value) { return QVariant::fromValue<qint64>(value); }

// "-3", "150", "+0100": a whole number, and not one of 0 to 99.
bool isPlainNumberOutOfPeriodRange(const QString& text) {
    QStringView t = QStringView(text).trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t.front() == u'+' || t.front() == u'-')) {
        negative = t.front() == u'-';
        t = t.mid(1);
    }
    if (t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return false;
    while (t.size() > 1 && t.front() == u'0') t = t.mid(1);
    // Zero with any sign, such as "-0" or "000", is within range.
    if (t == u"0") return false;
    return negative || t.size() > 2;
}
}  // namespace

// Clamps, stores and announces without drawing; callers decide whether to draw.
void ScoreboardBase::storeHomeScore(int64_t homeScore) {
    m_homeScore = clamped(homeScore);
    sb().setHomeScore(m_homeScore);
    post(VDHomeScoreNotification, number(m_homeScore));
}

void ScoreboardBase::storeAwayScore(int64_t awayScore) {
    m_awayScore = clamped(awayScore);
    sb().setAwayScore(m_awayScore);
    post(VDAwayScoreNotification, number(m_awayScore));
}

// With a positive drawn limit, a score at or above it is dropped entirely: nothing is stored,
// posted or drawn. For example, with limit 100, 100 is ignored and 99 is stored and drawn. With no
// positive limit, the score is stored and posted but not drawn here.
void ScoreboardBase::setHomeScore(int64_t homeScore) {
    const int64_t limit = drawnScoreLimit();
    if (limit > 0 && homeScore >= limit) return;
    storeHomeScore(homeScore);
    if (limit > 0) drawScore(homeScoreLabel(), m_homeScore);
}

void ScoreboardBase::setAwayScore(int64_t awayScore) {
    const int64_t limit = drawnScoreLimit();
    if (limit > 0 && awayScore >= limit) return;
    storeAwayScore(awayScore);
    if (limit > 0) drawScore(awayScoreLabel(), m_awayScore);
}

void ScoreboardBase::drawScore(Label& label, int64_t score) const {
    label.setText(QString::number(score));
}

void ScoreboardBase::showScores() {
    drawScore(homeScoreLabel(), m_homeScore);
    drawScore(awayScoreLabel(), m_awayScore);
}

// Both scores are applied first, then the board is redrawn once.
void ScoreboardBase::setHomeScore(int64_t homeScore, int64_t andAwayScore) {
    setHomeScore(homeScore);
    setAwayScore(andAwayScore);
    updateScoreboard();
}

// For example, with limit 100, 150 shows as 99 and -5 as 0; without a limit, only negatives
// change.
int64_t ScoreboardBase::shownScore(int64_t score) const {
    const int64_t limit = drawnScoreLimit();
    return limit > 0 ? std::min(clamped(score), limit - 1) : clamped(score);
}

// Example with limit 100 and a stored 150: the field becomes 99, while the store keeps 150 and
// nothing is posted. With a stored 40 on a visible board, the score is stored and posted.
void ScoreboardBase::setBaseHomeScore(int64_t homeScore) {
    // Hidden: the field follows the store, so the next change counts from the stored score.
    // A kept score beyond what this board draws stays in the store as it is; the board
    // shows, and counts from, the highest it draws.
    if (m_scoreboardHidden || shownScore(homeScore) != clamped(homeScore))
        m_homeScore = shownScore(homeScore);
    else
        storeHomeScore(homeScore);
}

void ScoreboardBase::setBaseAwayScore(int64_t awayScore) {
    if (m_scoreboardHidden || shownScore(awayScore) != clamped(awayScore))
        m_awayScore = shownScore(awayScore);
    else
        storeAwayScore(awayScore);
}

// Clamps, draws, stores, then posts the set score under the fouls notification name, as
// receiveNotification also does.
void ScoreboardBase::setHomeSetScore(int64_t homeSetScore) {
    m_homeSetScore = clamped(homeSetScore);
    m_homeSetScoreLabel->setText(QString::number(m_homeSetScore));
    sb().setHomeSetScore(m_homeSetScore);
    post(VDHomeFoulsNotification, number(m_homeSetScore));
}

void ScoreboardBase::setAwaySetScore(int64_t awaySetScore) {
    m_awaySetScore = clamped(awaySetScore);
    m_awaySetScoreLabel->setText(QString::number(m_awaySetScore));
    sb().setAwaySetScore(m_awaySetScore);
    post(VDAwayFoulsNotification, number(m_awaySetScore));
}

// Match scores and the other value are clamped, drawn and stored but not posted.
void ScoreboardBase::setHomeMatchScore(int64_t homeMatchScore) {
    m_homeMatchScore = clamped(homeMatchScore);
    m_homeMatchScoreLabel->setText(QString::number(m_homeMatchScore));
    sb().setHomeMatchScore(m_homeMatchScore);
}

void ScoreboardBase::setAwayMatchScore(int64_t awayMatchScore) {
    m_awayMatchScore = clamped(awayMatchScore);
    m_awayMatchScoreLabel->setText(QString::number(m_awayMatchScore));
    sb().setAwayMatchScore(m_awayMatchScore);
}

void ScoreboardBase::setOtherValue1(int64_t otherValue1) {
    m_otherValue1 = clamped(otherValue1);
    m_otherValue1Label->setText(QString::number(m_otherValue1));
    sb().setOtherValue1(m_otherValue1);
}

// Both team labels share the normalized font size, so a change to either one resizes both.
void ScoreboardBase::setHomeLabelText(const QString& text) {
    m_homeLabel->setText(text);
    sb().setHomeTeam(text);
    normalizeHomeAndAwayLabelFontSizes();
    post(VDHomeNotification, text);
}

void ScoreboardBase::setAwayLabelText(const QString& text) {
    m_awayLabel->setText(text);
    sb().setAwayTeam(text);
    normalizeHomeAndAwayLabelFontSizes();
    post(VDAwayNotification, text);
}

// Traces: "  +7th" gives 7, "-3" gives 0, "abc" gives 0. For "150" the value saturates at 100 and
// is cut to 99. The saturation keeps long digit runs from overflowing.
int64_t ScoreboardBase::periodFromText(const QString& text) {
    // The leading whole number, as the old text fields read it: spaces, a sign, digits.
    int i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) negative = text.at(i++) == u'-';
    int64_t value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        if (value > 99) value = 100;  // saturate; far beyond the range anyway
    }
    return negative ? 0 : std::min<int64_t>(value, 99);
}

void ScoreboardBase::setPeriodLabelText(const QString& text) {
    const int64_t period = periodFromText(text);
    // A plain number outside 0 to 99 shows as the period actually kept; any other text as given.
    m_periodLabel->setText(isPlainNumberOutOfPeriodRange(text) ? QString::number(period) : text);
    sb().setPeriod(period);
    // Posts the value read back from the store, so listeners get what was kept.
    post(VDPeriodNotification, number(sb().period()));
}

// Announces the stored period without changing any label.
void ScoreboardBase::setPeriodLabelText() { post(VDPeriodNotification, number(sb().period())); }

// The setters run first, so values are clamped, stored back and posted. The labels are then
// overwritten with the store's string forms, so those formats are what shows.
void ScoreboardBase::updateScoreboardUI() {
    SBStorage& s = sb();
    setHomeSetScore(s.homeSetScore());
    setAwaySetScore(s.awaySetScore());
    setHomeMatchScore(s.homeMatchScore());
    setAwayMatchScore(s.awayMatchScore());
    setOtherValue1(s.otherValue1());
    setHomeLabelText(s.homeTeam());
    setAwayLabelText(s.awayTeam());
    setBaseHomeScore(s.homeScore());
    setBaseAwayScore(s.awayScore());
    m_homeSetScoreLabel->setText(s.homeSetScoreToString());
    m_awaySetScoreLabel->setText(s.awaySetScoreToString());
    m_homeMatchScoreLabel->setText(s.homeMatchScoreToString());
    m_awayMatchScoreLabel->setText(s.awayMatchScoreToString());
    m_otherValue1Label->setText(s.otherValue1ToString());
    m_periodLabel->setText(s.periodToString());
    m_gameTypeLabel->setText(s.gameType());
    m_gameDescriptionLabel->setText(s.gameDescription());
    // Clock labels exist only when the board has those clocks.
    if (m_hasGameClock) m_gameClockLabel->setCurrentTime(s.gameClockTime());
    if (m_hasShotClock) m_shotClockLabel->setCurrentTime(s.shotClockTime());
    updateBrandingViews();
    updateLogoViews();
}

void ScoreboardBase::updateDisplay(bool redraw) {
    updateScoreboardUI();
    if (redraw) updateScoreboard();
}

// Unlike updateScoreboardUI, this writes fields and labels only: nothing is stored or posted.
// Scores are capped by shownScore, while set and match values are taken as stored.
void ScoreboardBase::syncStorageDataWithUIElemnts() {
    const SBStorage& s = sb();
    m_homeLabel->setText(s.homeTeam());
    m_awayLabel->setText(s.awayTeam());
    normalizeHomeAndAwayLabelFontSizes();
    m_gameTypeLabel->setText(s.gameType());
    m_gameDescriptionLabel->setText(s.gameDescription());
    m_homeScore = shownScore(s.homeScore());
    m_awayScore = shownScore(s.awayScore());
    m_homeScoreLabel->setText(QString::number(m_homeScore));
    m_awayScoreLabel->setText(QString::number(m_awayScore));
    m_homeSetScore = s.homeSetScore();
    m_awaySetScore = s.awaySetScore();
    m_homeSetScoreLabel->setText(s.homeSetScoreToString());
    m_awaySetScoreLabel->setText(s.awaySetScoreToString());
    m_homeMatchScore = s.homeMatchScore();
    m_awayMatchScore = s.awayMatchScore();
    m_otherValue1 = s.otherValue1();
    m_homeMatchScoreLabel->setText(s.homeMatchScoreToString());
    m_awayMatchScoreLabel->setText(s.awayMatchScoreToString());
    m_otherValue1Label->setText(s.otherValue1ToString());
    m_periodLabel->setText(s.periodToString());
    if (m_hasGameClock) m_gameClockLabel->setCurrentTime(s.gameClockTime());
    if (m_hasShotClock) m_shotClockLabel->setCurrentTime(s.shotClockTime());
}

// Boards without that clock report 0.
double ScoreboardBase::gameClockTimeRemaining() const {
    return m_hasGameClock ? m_gameClockLabel->getTimeRemaining() : 0.0;
}

double ScoreboardBase::shotClockTimeRemaining() const {
    return m_hasShotClock ? m_shotClockLabel->getTimeRemaining() : 0.0;
}

void ScoreboardBase::timerLabelDidChange(TQTimerLabel& timerLabel) {
    const char* name = nullptr;
    const char* key = nullptr;
    // Only this board's own clocks are answered; any other timer label is ignored.
    if (m_hasGameClock && &timerLabel == m_gameClockLabel.get()) {
        name = VDClockNotification;
        key = kClockIsCountingKey;
    } else if (m_hasShotClock && &timerLabel == m_shotClockLabel.get()) {
        name = VDShotClockNotification;
        key = kShotClockIsCountingKey;
    } else {
        return;
    }
    updateScoreboard();
    // The payload is the time remaining, plus a map holding the counting flag under the clock's
    // key.
    post(name, timerLabel.getTimeRemaining(), QVariantMap{{QString::fromLatin1(key), timerLabel.counting()}});
}

void ScoreboardBase::timerLabelFinshedCountDownTimerWithTime(TQTimerLabel& timerLabel, double time) {
    (void)time;
    // Posts the label itself; the finishing time is not passed on.
    post(kScoreboardClockFinshedCountDownTime, QVariant::fromValue(&timerLabel));
}

void ScoreboardBase::receiveNotification(const Notification& notification) {
    // Any notification other than the sync request is ignored; a sync request reposts every
    // current value.
    if (notification.name != QLatin1String(VDRequestSyncNotification)) return;
    post(VDHomeNotification, m_homeLabel->text());
    post(VDAwayNotification, m_awayLabel->text());
    post(VDHomeScoreNotification, number(m_homeScore));
    post(VDAwayScoreNotification, number(m_awayScore));
    post(VDHomeFoulsNotification, number(m_homeSetScore));
    post(VDAwayFoulsNotification, number(m_awaySetScore));
    post(VDPeriodNotification, number(sb().period()));
    post(VDClockNotification, gameClockTimeRemaining());
    post(VDShotClockNotification, shotClockTimeRemaining());
}

// For example, home 3 and away 5 give "<away label> 5, <home label> 3", and 2-2 gives "Tied, 2-2".
QString ScoreboardBase::getScoreString() const {
    if (m_homeScore == m_awayScore) return QStringLiteral("Tied, %1-%2").arg(m_homeScore).arg(m_awayScore);
    const bool awayLeads = m_awayScore > m_homeScore;
    const Label& leader = awayLeads ? *m_awayLabel : *m_homeLabel;
    const Label& other = awayLeads ? *m_homeLabel : *m_awayLabel;
    return QStringLiteral("%1 %2, %3 %4")
        .arg(leader.text(), QString::number(awayLeads ? m_awayScore : m_homeScore), other.text(),
             QString::number(awayLeads ? m_homeScore : m_awayScore));
}

QString ScoreboardBase::addSuffixToNumber(uint64_t number) {
    const uint64_t lastTwo = number % 100;
    const char* suffix = "th";
    // Last two digits 11 to 13 keep "th": 112 gives "112th", while 21 gives "21st" and 102 gives
    // "102nd".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (number % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return QString::number(number) + QLatin1String(suffix);
}

void ScoreboardBase::normalizeHomeAndAwayLabelFontSizes() {
    static const QString font = QStringLiteral("HelveticaNeue-Bold");
    // Both labels are reset to the base size first, so the fitting estimate starts from that size
    // rather than a previously shrunk one.
    m_homeLabel->setFont(font, teamLabelFontsize());
    m_awayLabel->setFont(font, teamLabelFontsize());
    if (!sb().normalizeTeamFontSizes()) return;
    // The smaller fitted size goes to both labels, so the team names match.
    const double size =
        std::min(getApproximateAdjustedFontSizeWithLabel(*m_homeLabel), getApproximateAdjustedFontSizeWithLabel(*m_awayLabel));
    m_homeLabel->setFont(font, size);
    m_awayLabel->setFont(font, size);
}

double ScoreboardBase::getApproximateAdjustedFontSizeWithLabel(const Label& label) const {
    const double start = label.fontSize();
    if (!label.adjustsFontSizeToFitWidth()) return start;
    // The label's own width in design units, scaled or not.
    const double available = label.bounds().width();
    // The floor is the minimum scale factor of the starting size, and never below 1 point. For
    // example, 24 with factor 0.5 gives 12.
    const double smallest = std::max(start * label.minimumScaleFactor(), 1.0);
    double size = start;
    while (label.textWidthForFontSize(size) > available && size > smallest) size -= 1;
    return size;
}

bool ScoreboardBase::setFirstRunGameType(const char* doneKey, const QString& gameType) {
    UserDefaults& defaults = sb().defaults();
    // Runs once per key: the game type is set only if the key is unset, and true is returned only
    // when it was set.
    if (defaults.boolForKey(doneKey)) return false;
    sb().setGameType(gameType);
    defaults.setBool(doneKey, true);
    return true;
}

void ScoreboardBase::showScoreTypeCounters() {
    const QString type = sb().scoreType();
    // Shows each set score as "type: count".
    awaySetScoreLabel().setText(QStringLiteral("%1: %2").arg(type, QString::number(awaySetScore())));
    homeSetScoreLabel().setText(QStringLiteral("%1: %2").arg(type, QString::number(homeSetScore())));
}

void ScoreboardBase::showOrdinalPeriod() {
    const int64_t period = sb().period();
    const QString gameType = gameTypeLabel().text();
    // A period of zero or less shows the game type text instead.
    if (period <= 0) {
        periodLabel().setText(gameType);
        return;
    }
    const QString ordinal = addSuffixToNumber(static_cast<uint64_t>(period));
    // With a game clock only the ordinal shows; otherwise the game type text follows it, e.g.
    // period 3 and "Inning" give "3rd Inning".
    periodLabel().setText(sb().showGameClock() ? ordinal : QStringLiteral("%1 %2").arg(ordinal, gameType));
}
