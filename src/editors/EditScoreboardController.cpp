/*
 * Keeps the board editor's working state: names, the seven counters, clock times and switches,
 * logos, branding, and the buffer that the attribute editor edits. Each value also has a twin
 * holding what was loaded from SBStorage. The edit methods change only this state. followStore
 * lets every value the user left alone follow the store and keeps every value the user changed,
 * reading the store through any flip made here. done() follows the store once more, writes each
 * value that differs from the store, returns the names of the fields written and tells the
 * delegate whether to redraw or rebuild. cancel writes nothing.
 */
#include "editors/EditScoreboardController.h"

#include "app/ImageStore.h"
#include "app/Settings.h"
#include "editors/ImageFileLoader.h"
#include "editors/LogoCropController.h"
#include "platform/NotificationCenter.h"
#include "platform/StoreFollowing.h"
#include "scoreboard/GeometryText.h"
#include "scoreboard/SBStorage.h"
#include "scoreboard/VDUtils.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// sliderChanged keeps the scale inside this range, in steps of 5.
constexpr int kScaleMin = 25;
constexpr int kScaleMax = 200;

// Up to 6 significant digits without trailing zeros: 12.0 prints "12", 0.25 prints "0.25".
QString gNumber(double value) { return QString::number(value, 'g', 6); }

// A pick list's "nothing", which the buffer holds until the attribute editor is left.
constexpr char kNoListValue[] = "<none>";
// The board editor shows the placeholder as empty text. attributesDone turns it into an empty
// value in the buffer.
QString listValueShown(const QString& value) { return value == QLatin1String(kNoListValue) ? QString() : value; }

// The field and step of each step button, by tag.
struct NumberStep {
    int tag;
    BoardNumberField field;
    int step;
};
constexpr NumberStep kNumberSteps[] = {
    {10, BoardNumberField::AwayScore, +1},      {11, BoardNumberField::AwayScore, -1},
    {12, BoardNumberField::HomeScore, +1},      {13, BoardNumberField::HomeScore, -1},
    {14, BoardNumberField::Period, +1},         {15, BoardNumberField::Period, -1},
    {16, BoardNumberField::AwaySetScore, +1},   {17, BoardNumberField::AwaySetScore, -1},
    {18, BoardNumberField::HomeSetScore, +1},   {19, BoardNumberField::HomeSetScore, -1},
    {20, BoardNumberField::AwayMatchScore, +1}, {21, BoardNumberField::AwayMatchScore, -1},
    {22, BoardNumberField::HomeMatchScore, +1}, {23, BoardNumberField::HomeMatchScore, -1},
};

// Clock buttons by tag: a minute up or down, a second up or down.
double clockStep(int tag) {
    // Seconds to add to a clock. An unknown tag adds nothing.
    switch (tag) {
    case 0: return 60;
    case 1: return -60;
    case 2: return 1;
    case 3: return -1;
    default: return 0;
    }
}

QString wholeNumberError(int64_t limit) { return QStringLiteral("Type a whole number from 0 to %1.").arg(limit); }

// Empty text is 0; anything but a whole number from 0 to limit is refused.
std::optional<int64_t> parseWholeNumber(const QString& text, int64_t limit) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return 0;
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok, 10);
    if (!ok || value < 0 || value > limit) return std::nullopt;
    return value;
}
}  // namespace

EditScoreboardController::EditScoreboardController(SBStorage& storage, Settings& settings, NotificationCenter& center,
                                                   const ImageStore& images, EditScoreboardDelegate& delegate)
    : m_sb(storage),
      m_settings(settings),
      m_center(center),
      m_images(images),
      m_delegate(delegate),
      m_buffer(ScoreboardSettings::copiedFrom(storage)),
      m_loadedBuffer(m_buffer),
      m_margins(storage.margins()),
      m_location(storage.scoreboardLocation()),
      m_styleName(storage.styleToString()),
      m_loadedStyleName(m_styleName) {
    // The stored scale is bounded to 0..2000 as the loaded value, then snapped into 25..200 by
    // sliderChanged. A stored 137 loads as 137 but shows as 135. The two then differ, so Done
    // takes the placement branch and writes 135.
    m_loadedScale = static_cast<int>(std::clamp<int64_t>(m_sb.scalePercentage(), 0, kScaleMax * 10));
    sliderChanged(m_loadedScale);

    // Each value is set together with its loaded twin. followStore and done compare the two to
    // tell a user's change from a value left alone.
    m_awayName = m_loadedAwayName = m_sb.awayTeam();
    m_homeName = m_loadedHomeName = m_sb.homeTeam();
    // This order is the one storedNumbersShownHere builds, so followStore can match the arrays
    // element by element.
    m_numbers = {m_sb.awayScore(),    m_sb.homeScore(),      m_sb.period(),        m_sb.awaySetScore(),
                 m_sb.homeSetScore(), m_sb.awayMatchScore(), m_sb.homeMatchScore()};
    m_loadedNumbers = m_numbers;
    m_periodCaption = m_buffer.gameType();

    loadTeamLogos();

    m_gameClockTime = m_loadedGameClockTime = std::max(0.0, m_sb.gameClockTime());
    // Negative stored times count as 0. The reset time is stored in seconds and kept here in
    // minutes: 750 s becomes 12.5.
    m_resetMinutes = m_loadedResetMinutes = std::max(0.0, m_sb.gameClockResetTime()) / 60.0;
    m_countsUp = m_loadedCountsUp = m_sb.gameClockCountsUp();
    m_showGameClockControls = m_loadedShowGameClockControls = m_sb.showGameClockControls();
    m_pauseOnRecordingPause = m_loadedPauseOnRecordingPause = m_sb.pauseGameClockOnRecordingPause();

    m_shotClockTime = m_loadedShotClockTime = std::max(0.0, m_sb.shotClockTime());
    // Shot-clock resets are held as whole seconds: a stored 24.6 becomes 25.
    m_shotReset1 = m_loadedShotReset1 = std::llround(std::max(0.0, m_sb.shotClockResetTime()));
    m_shotReset2 = m_loadedShotReset2 = std::llround(std::max(0.0, m_sb.shotClockReset2Time()));
    m_showShotClockControlsSwitch = m_loadedShowShotClockControls = m_sb.showShotClockControls();
    // The store's logo-swap flag as last seen; followStore compares the store against it to notice
    // a swap made elsewhere.
    m_sidesExchanged = m_sb.teamLogoFilesExchanged();

    refreshGameTypeElements();

    m_brandingOne = m_loadedBrandingOne = m_sb.brandingOne();
    m_brandingTwo = m_loadedBrandingTwo = m_sb.brandingTwo();
    m_brandOneImage = m_images.imageFromDocumentsDirectoryWithName(QStringLiteral("BrandingImage"));
    m_brandTwoImage = m_images.imageFromDocumentsDirectoryWithName(QStringLiteral("BrandingTwoImage"));
    // The observer only forwards to m_storeChanged when one is set; following the store is left to
    // whoever set it. The destructor removes the observer, because the lambda captures this.
    m_storeObserver = m_sb.addChangeObserver([this] {
        if (m_storeChanged) m_storeChanged();
    });
}

EditScoreboardController::~EditScoreboardController() { m_sb.removeChangeObserver(m_storeObserver); }

bool EditScoreboardController::followStore() {
    // A swap in the store moves shown and loaded values together through changeSides with
    // inTheStore true. The user's own flip flags stay as they are, and the caller learns of the
    // swap from the return value.
    const bool swapped = m_sb.teamLogoFilesExchanged() != m_sidesExchanged;
    if (swapped) {
        m_sidesExchanged = !m_sidesExchanged;
        changeSides(true, true);
    }
    // A style the user has not picked here is the store's (a set-up link puts up its
    // own board): the editor shows that style's sections and logos.
    const QString storedStyle = m_sb.styleToString();
    // The store's style is taken only when the user has not picked one here. The loaded name
    // always becomes the store's, so the next check compares against the latest stored style.
    if (!StoreFollowing::changed(m_styleName, m_loadedStyleName) && storedStyle != m_styleName) {
        m_styleName = storedStyle;
        m_buffer.setStyle(m_sb.style());
        m_loadedBuffer.setStyle(m_sb.style());
        loadTeamLogos();
        refreshGameTypeElements();
    }
    m_loadedStyleName = storedStyle;
    // A value the user left alone shows the stored one; one the user changed stays,
    // and Done writes it because it differs from the stored value it was changed from.
    // The user's own flips are kept as a move of sides: each side here follows the
    // store's values of the team the flip put there.
    using StoreFollowing::follow;
    // While the user's flip is pending, the away side shows the stored home team. For example,
    // with the store holding home "Lions" and the away name untouched here, away shows "Lions".
    follow(m_awayName, m_loadedAwayName, m_sidesFlipped ? m_sb.homeTeam() : m_sb.awayTeam());
    follow(m_homeName, m_loadedHomeName, m_sidesFlipped ? m_sb.awayTeam() : m_sb.homeTeam());
    const std::array<int64_t, kBoardNumberFieldCount> numbers = storedNumbersShownHere();
    for (size_t i = 0; i < numbers.size(); ++i) follow(m_numbers[i], m_loadedNumbers[i], numbers[i]);

    // The stored settings seen through the user's flips: names exchanged when sides are flipped,
    // and colours and logo switches exchanged when colours are flipped. Each buffer field thus
    // compares against its own team's stored value.
    const ScoreboardSettings stored = storedSettingsShownHere();
    const auto followText = [&](const QString& (ScoreboardSettings::*get)() const,
                                void (ScoreboardSettings::*set)(const QString&)) {
        // A field the user left alone takes the stored value. Its loaded twin always becomes the
        // stored value, so a change made later is measured against the latest store.
        if (!StoreFollowing::changed((m_buffer.*get)(), (m_loadedBuffer.*get)())) (m_buffer.*set)((stored.*get)());
        (m_loadedBuffer.*set)((stored.*get)());
    };
    const auto followSwitch = [&](bool (ScoreboardSettings::*get)() const, void (ScoreboardSettings::*set)(bool)) {
        if (!StoreFollowing::changed((m_buffer.*get)(), (m_loadedBuffer.*get)())) (m_buffer.*set)((stored.*get)());
        (m_loadedBuffer.*set)((stored.*get)());
    };
    // Taken before following, so that a game type arriving from the store also updates the period
    // caption below.
    const QString gameType = m_buffer.gameType();
    followText(&ScoreboardSettings::awayTeam, &ScoreboardSettings::setAwayTeam);
    followText(&ScoreboardSettings::homeTeam, &ScoreboardSettings::setHomeTeam);
    followText(&ScoreboardSettings::colorAwayTeam, &ScoreboardSettings::setColorAwayTeam);
    followText(&ScoreboardSettings::colorHomeTeam, &ScoreboardSettings::setColorHomeTeam);
    followText(&ScoreboardSettings::gameType, &ScoreboardSettings::setGameType);
    followText(&ScoreboardSettings::gameDescription, &ScoreboardSettings::setGameDescription);
    followText(&ScoreboardSettings::otherColor1, &ScoreboardSettings::setOtherColor1);
    followText(&ScoreboardSettings::otherColor2, &ScoreboardSettings::setOtherColor2);
    followText(&ScoreboardSettings::scoreType, &ScoreboardSettings::setScoreType);
    followSwitch(&ScoreboardSettings::tennisScoring, &ScoreboardSettings::setTennisScoring);
    followSwitch(&ScoreboardSettings::showGameClock, &ScoreboardSettings::setShowGameClock);
    followSwitch(&ScoreboardSettings::showShotClock, &ScoreboardSettings::setShowShotClock);
    followSwitch(&ScoreboardSettings::useAwayLogo, &ScoreboardSettings::setUseAwayLogo);
    followSwitch(&ScoreboardSettings::useHomeLogo, &ScoreboardSettings::setUseHomeLogo);
    followSwitch(&ScoreboardSettings::normalizeTeamFontSizes, &ScoreboardSettings::setNormalizeTeamFontSizes);
    if (m_buffer.gameType() != gameType) m_periodCaption = m_buffer.gameType();
    // Outside Baseboard II, pair 3 mirrors the names. On it, pair 3 keeps its fixed labels.
    if (m_buffer.style() != SBStyle::BaseboardII) {
        m_pair3Away = m_awayName;
        m_pair3Home = m_homeName;
    }

    follow(m_gameClockTime, m_loadedGameClockTime, std::max(0.0, m_sb.gameClockTime()));
    follow(m_resetMinutes, m_loadedResetMinutes, std::max(0.0, m_sb.gameClockResetTime()) / 60.0);
    follow(m_countsUp, m_loadedCountsUp, m_sb.gameClockCountsUp());
    follow(m_showGameClockControls, m_loadedShowGameClockControls, m_sb.showGameClockControls());
    follow(m_pauseOnRecordingPause, m_loadedPauseOnRecordingPause, m_sb.pauseGameClockOnRecordingPause());
    follow(m_shotClockTime, m_loadedShotClockTime, std::max(0.0, m_sb.shotClockTime()));
    follow(m_shotReset1, m_loadedShotReset1, static_cast<int64_t>(std::llround(std::max(0.0, m_sb.shotClockResetTime()))));
    follow(m_shotReset2, m_loadedShotReset2, static_cast<int64_t>(std::llround(std::max(0.0, m_sb.shotClockReset2Time()))));
    follow(m_showShotClockControlsSwitch, m_loadedShowShotClockControls, m_sb.showShotClockControls());
    followBranding();
    return swapped;
}

void EditScoreboardController::followBranding() {
    // The records become field maps so that each field follows on its own: a user's change to one
    // field does not stop the others following. Afterwards the loaded record is the stored one.
    const auto followRecord = [](BrandSettings& shown, BrandSettings& loaded, const BrandSettings& stored) {
        QVariantMap shownFields = shown.encode(), loadedFields = loaded.encode();
        StoreFollowing::followFields(shownFields, loadedFields, stored.encode());
        shown = BrandSettings::decode(shownFields);
        loaded = stored;
    };
    followRecord(m_brandingOne, m_loadedBrandingOne, m_sb.brandingOne());
    followRecord(m_brandingTwo, m_loadedBrandingTwo, m_sb.brandingTwo());
}

// Follows the store first, so the branding editor opens on current values. For slots 1 and 2 the
// record it opened with is kept, so brandingComplete can tell which fields the user changed.
BrandSettings EditScoreboardController::brandingForEditor(int slot) {
    followBranding();
    const BrandSettings& record = branding(slot);
    if (slot == 1 || slot == 2) m_brandingOpenedWith[static_cast<size_t>(slot - 1)] = record;
    return record;
}

namespace {
// The period is shared and stays; only the three away/home pairs swap.
void exchangeNumbers(std::array<int64_t, kBoardNumberFieldCount>& numbers) {
    const std::pair<BoardNumberField, BoardNumberField> pairs[] = {
        {BoardNumberField::AwayScore, BoardNumberField::HomeScore},
        {BoardNumberField::AwaySetScore, BoardNumberField::HomeSetScore},
        {BoardNumberField::AwayMatchScore, BoardNumberField::HomeMatchScore}};
    for (const auto& [away, home] : pairs) std::swap(numbers[static_cast<size_t>(away)], numbers[static_cast<size_t>(home)]);
}

// The teams' names and, with `withColours`, their colours and logo switches change sides.
void exchangeTeams(ScoreboardSettings& b, bool names, bool withColours) {
    const ScoreboardSettings was = b;
    if (names) {
        b.setAwayTeam(was.homeTeam());
        b.setHomeTeam(was.awayTeam());
    }
    if (!withColours) return;
    b.setColorAwayTeam(was.colorHomeTeam());
    b.setColorHomeTeam(was.colorAwayTeam());
    b.setUseAwayLogo(was.useHomeLogo());
    b.setUseHomeLogo(was.useAwayLogo());
}
}  // namespace

// The store's counters in the order of m_numbers, exchanged while the user's flip is pending.
std::array<int64_t, kBoardNumberFieldCount> EditScoreboardController::storedNumbersShownHere() const {
    std::array<int64_t, kBoardNumberFieldCount> numbers = {
        m_sb.awayScore(),    m_sb.homeScore(),      m_sb.period(),        m_sb.awaySetScore(),
        m_sb.homeSetScore(), m_sb.awayMatchScore(), m_sb.homeMatchScore()};
    if (m_sidesFlipped) exchangeNumbers(numbers);
    return numbers;
}

ScoreboardSettings EditScoreboardController::storedSettingsShownHere() const {
    ScoreboardSettings stored = ScoreboardSettings::copiedFrom(m_sb);
    exchangeTeams(stored, m_sidesFlipped, m_coloursFlipped);
    return stored;
}

// withColours also moves colours, logo switches and logos. inTheStore marks a swap that already
// happened in the store, so the flip flags stay unchanged. A user's flip toggles the flags, and
// done then writes the names and counters to their new sides and swaps the logo files.
void EditScoreboardController::changeSides(bool withColours, bool inTheStore) {
    // What the editor shows and what it loaded change sides together, so that what
    // the user changed for a team stays that team's change, and what the user left
    // alone goes on following the store for its team. The user's own flip is kept
    // as a move of sides (the store still has the teams where they were), which
    // followStore reads the store through and Done stores.
    std::swap(m_awayName, m_homeName);
    std::swap(m_loadedAwayName, m_loadedHomeName);
    exchangeNumbers(m_numbers);
    exchangeNumbers(m_loadedNumbers);
    // The buffer's names go too: the attribute editor, open beside the editor or
    // opened later, shows and changes each team on the side it now stands.
    exchangeTeams(m_buffer, true, withColours);
    exchangeTeams(m_loadedBuffer, true, withColours);
    if (!inTheStore) {
        m_sidesFlipped = !m_sidesFlipped;
        if (withColours) m_coloursFlipped = !m_coloursFlipped;
    }
    // Baseboard II keeps its fixed pair-3 labels; other styles mirror the swapped names.
    if (m_buffer.style() != SBStyle::BaseboardII) {
        m_pair3Away = m_awayName;
        m_pair3Home = m_homeName;
    }
    if (withColours) {
        // Each logo shown, picked here or not, goes with its team. The store's swap
        // has moved the files already; for the user's own flip Done swaps them, as
        // the remote does, without rewriting a file.
        std::swap(m_awayLogo, m_homeLogo);
        std::swap(m_awayLogoDidChange, m_homeLogoDidChange);
    }
    // Counts every change of sides, whether the user's or the store's.
    ++m_teamSideChanges;
}

int EditScoreboardController::sliderChanged(double value) {
    // Rounds to the nearest multiple of 5, then bounds it. 137 gives (139.5/5) → 27 → 135; 138
    // gives 140.5/5 → 28 → 140; 12 gives 10, which is raised to 25; -10 gives -5, which is also
    // raised to 25.
    const int snapped = static_cast<int>(std::trunc((value + 2.5) / 5.0)) * 5;
    m_scale = std::clamp(snapped, kScaleMin, kScaleMax);
    return m_scale;
}

QString EditScoreboardController::locationText() const { return scoreboardLocationName(m_sb.scoreboardLocation()); }

// Reads the store, not the values captured when the editor opened, and shows only the edges the
// location anchors to. BottomRight with bottom 10 and right 20 gives "Bottom margin: 10; Right:
// 20".
QString EditScoreboardController::marginsText() const {
    const EdgeInsets m = GeometryText::edgeInsetsFromString(m_sb.margins());
    switch (m_sb.scoreboardLocation()) {
    case ScoreboardLocation::TopLeft:
        return QStringLiteral("Top margin: %1; Left: %2").arg(gNumber(m.top), gNumber(m.left));
    case ScoreboardLocation::TopCenter: return QStringLiteral("Top margin: %1").arg(gNumber(m.top));
    case ScoreboardLocation::TopRight:
        return QStringLiteral("Top margin: %1; Right: %2").arg(gNumber(m.top), gNumber(m.right));
    case ScoreboardLocation::BottomLeft:
        return QStringLiteral("Bottom margin: %1; Left: %2").arg(gNumber(m.bottom), gNumber(m.left));
    case ScoreboardLocation::BottomCenter: return QStringLiteral("Bottom margin: %1").arg(gNumber(m.bottom));
    case ScoreboardLocation::BottomRight:
        return QStringLiteral("Bottom margin: %1; Right: %2").arg(gNumber(m.bottom), gNumber(m.right));
    }
    return {};
}

QString EditScoreboardController::brandingStatusText(int slot) const {
    // Uses the working record, which may hold changes not yet stored.
    return branding(slot).isShown() ? QStringLiteral("Shown") : QStringLiteral("Hidden");
}

// Pair 3 has its own names, which on Baseboard II are the fixed labels "Inning" and "Outs".
QString EditScoreboardController::awayName(int pair) const { return pair == 3 ? m_pair3Away : m_awayName; }
QString EditScoreboardController::homeName(int pair) const { return pair == 3 ? m_pair3Home : m_homeName; }

// Empty text sets 0. A refused text leaves the counter as it was and returns the message.
Result<> EditScoreboardController::typeNumber(BoardNumberField field, const QString& text) {
    const std::optional<int64_t> value = parseWholeNumber(text, kCounterLimit);
    if (!value) return Result<>::failure(wholeNumberError(kCounterLimit));
    m_numbers[index(field)] = *value;
    return {};
}

void EditScoreboardController::numberChanged(int tag) {
    for (const NumberStep& s : kNumberSteps) {
        if (s.tag != tag) continue;
        const int64_t value = m_numbers[index(s.field)] + s.step;
        // A step leaving 0..kCounterLimit is dropped: a score of 0 stays 0 on minus. An unknown
        // tag changes nothing.
        if (value >= 0 && value <= kCounterLimit) m_numbers[index(s.field)] = value;
        return;
    }
}

void EditScoreboardController::resetScores() {
    m_numbers[index(BoardNumberField::AwayScore)] = 0;
    m_numbers[index(BoardNumberField::HomeScore)] = 0;
}

void EditScoreboardController::resetAllScores() {
    resetScores();
    // Besides both scores, the period goes back to 1 and the set scores to 0; match scores stay.
    m_numbers[index(BoardNumberField::Period)] = 1;
    m_numbers[index(BoardNumberField::AwaySetScore)] = 0;
    m_numbers[index(BoardNumberField::HomeSetScore)] = 0;
}

// Flips change only this state and the flip flags; done carries them into the store.
void EditScoreboardController::flipTeamsAndScores() { changeSides(false, false); }

void EditScoreboardController::flipTeamsScoresAndColors() { changeSides(true, false); }

bool EditScoreboardController::periodShown() const {
    const SBStyle style = m_buffer.style();
    // On Longboard II the period is hidden when the game type is "SET", "Game" or "GM" in any
    // case, such as "set" or "gm". Other styles ask VDUtils.
    if (style == SBStyle::LongboardII) {
        const QString type = m_buffer.gameType();
        for (const char* word : {"SET", "Game", "GM"})
            if (type.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return false;
        return true;
    }
    return VDUtils::hasGameType(style);
}

QString EditScoreboardController::gameTypeText() const {
    // Baseboard II shows no text here. Styles with a score type show it, others show the game
    // type, and the placeholder shows as empty.
    if (m_buffer.style() == SBStyle::BaseboardII) return {};
    return listValueShown(VDUtils::hasScoreType(m_buffer.style()) ? m_buffer.scoreType() : m_buffer.gameType());
}

void EditScoreboardController::refreshGameTypeElements() {
    if (m_buffer.style() == SBStyle::BaseboardII) {
        m_pair3Away = QStringLiteral("Inning");
        m_pair3Home = QStringLiteral("Outs");
    } else {
        m_pair3Away = m_buffer.awayTeam();
        m_pair3Home = m_buffer.homeTeam();
    }
}

QString EditScoreboardController::gameClockResetText() const {
    // Counting up, the reset is always shown as "0.0". Otherwise the minutes are shown to one
    // decimal, such as "12.5".
    return m_countsUp ? QStringLiteral("0.0") : QString::asprintf("%.1f", m_resetMinutes);
}

Result<> EditScoreboardController::typeGameClockResetMinutes(const QString& text) {
    // Empty text counts as 0. Non-numbers, non-finite values, negatives and anything above the
    // limit are refused, leaving the minutes as they were.
    const QString trimmed = text.trimmed();
    bool ok = trimmed.isEmpty();
    const double minutes = ok ? 0.0 : trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(minutes) || minutes < 0 || minutes > kGameClockResetMinutesLimit)
        return Result<>::failure(QStringLiteral("Type a number of minutes from 0 to %1.").arg(gNumber(kGameClockResetMinutesLimit)));
    m_resetMinutes = minutes;
    return {};
}

std::optional<BoardEditorNotice> EditScoreboardController::refuseClockChange() const {
    // While connected to the remote, every clock change made here is refused with a one-time
    // alert.
    if (!m_connectedToRemote) return std::nullopt;
    return BoardEditorNotice{BoardEditorNotice::Kind::AlertOnce, QStringLiteral("Can't Update Game Clock"),
                             QStringLiteral("Vardlo is currently connected to another device (Quovant Remote).\n\n"
                                            "Use the remote to make any game clock adjustments."),
                             0};
}

std::optional<BoardEditorNotice> EditScoreboardController::gameClockChanged(int tag) {
    if (auto refused = refuseClockChange()) return refused;
    // The step is added and the result floored at 0: 30 s minus a minute gives 0.
    m_gameClockTime = std::max(0.0, m_gameClockTime + clockStep(tag));
    return std::nullopt;
}

std::optional<BoardEditorNotice> EditScoreboardController::resetClock() {
    if (auto refused = refuseClockChange()) return refused;
    // Counting up resets to 0; otherwise to the reset minutes in seconds, so 12.5 becomes 750.
    m_gameClockTime = m_countsUp ? 0.0 : m_resetMinutes * 60.0;
    return std::nullopt;
}

void EditScoreboardController::setGameClockCountsUp(bool on) {
    m_countsUp = on;
    // Switched off, the field shows the stored reset time again.
    if (!on) m_resetMinutes = std::max(0.0, m_sb.gameClockResetTime()) / 60.0;
}

// which == 2 sets the second reset; any other value sets the first.
Result<> EditScoreboardController::typeShotClockReset(int which, const QString& text) {
    const std::optional<int64_t> value = parseWholeNumber(text, kShotClockResetSecondsLimit);
    if (!value) return Result<>::failure(wholeNumberError(kShotClockResetSecondsLimit));
    (which == 2 ? m_shotReset2 : m_shotReset1) = *value;
    return {};
}

std::optional<BoardEditorNotice> EditScoreboardController::shotClockChanged(int tag) {
    if (auto refused = refuseClockChange()) return refused;
    m_shotClockTime = std::max(0.0, m_shotClockTime + clockStep(tag));
    return std::nullopt;
}

std::optional<BoardEditorNotice> EditScoreboardController::resetShotClock() {
    if (auto refused = refuseClockChange()) return refused;
    // Reset always goes to the first reset value.
    m_shotClockTime = static_cast<double>(m_shotReset1);
    return std::nullopt;
}

std::pair<bool, std::optional<BoardEditorNotice>> EditScoreboardController::toggleShowShotClockControls(bool on) {
    // Returns the switch state to show and an optional toast. Turning the switch on while the
    // buffer's shot clock is off forces it off and explains why; turning it off is always allowed.
    if (on && !m_buffer.showShotClock()) {
        m_showShotClockControlsSwitch = false;
        return {false, BoardEditorNotice{BoardEditorNotice::Kind::Toast, QStringLiteral("Clock Not Enabled"),
                                         QStringLiteral("Shot or Power Play Clock has not been enabled. Go to 'Team "
                                                        "Names, Colors & More' to enable."),
                                         20}};
    }
    m_showShotClockControlsSwitch = on;
    return {on, std::nullopt};
}

void EditScoreboardController::loadTeamLogos() {
    const SBStyle style = m_buffer.style();
    // The views show this style's files now; nothing picked before is to be saved.
    m_awayLogoDidChange = m_homeLogoDidChange = false;
    m_awayLogo = m_homeLogo = QImage();
    if (!VDUtils::hasTeamLogos(style)) return;
    // A flip not yet done shows each team's file on its new side.
    m_awayLogo = m_images.imageFromDocumentsDirectoryWithName(m_sb.teamLogoFile(style, m_coloursFlipped));
    m_homeLogo = m_images.imageFromDocumentsDirectoryWithName(m_sb.teamLogoFile(style, !m_coloursFlipped));
}

void EditScoreboardController::setTeamLogo(bool home, const QImage& image) {
    (home ? m_homeLogo : m_awayLogo) = image;
    (home ? m_homeLogoDidChange : m_awayLogoDidChange) = true;
}

Result<> EditScoreboardController::chooseTeamLogoFile(bool home, const QString& path, bool asPhoto) {
    const Result<QImage> loaded = ImageFileLoader::load(path);
    // A load failure is returned unchanged, and no state is touched.
    if (!loaded) return loaded.error();
    chooseTeamLogo(home, loaded.value(), asPhoto);
    return {};
}

void EditScoreboardController::chooseTeamLogo(bool home, const QImage& upright, bool asPhoto) {
    const QSize size = VDUtils::sizeForTeamLogos(m_buffer.style());
    // Nothing happens for a null image or for a style whose logo size is empty.
    if (upright.isNull() || size.isEmpty()) return;
    if (asPhoto) {
        // The largest centred part of the logo's shape, as a crop the user did not change.
        chooseCroppedTeamLogo(home, upright, LogoCropController(upright.size(), size).cropRect());
        return;
    }
    // Kept at its own size. Both this path and the cropped one turn the side's logo switch on in
    // the buffer.
    setTeamLogo(home, upright);
    if (home)
        m_buffer.setUseHomeLogo(true);
    else
        m_buffer.setUseAwayLogo(true);
}

void EditScoreboardController::chooseCroppedTeamLogo(bool home, const QImage& upright, const QRect& crop) {
    const QSize size = VDUtils::sizeForTeamLogos(m_buffer.style());
    // The crop is clipped to the image first; a crop lying wholly outside it changes nothing.
    const QRect part = crop.intersected(upright.rect());
    if (part.isEmpty() || size.isEmpty()) return;
    // The rectangle has the logo's shape to the pixel, so filling the logo's size is
    // scaling it; the logo comes out at exactly that size.
    setTeamLogo(home, upright.copy(part).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (home)
        m_buffer.setUseHomeLogo(true);
    else
        m_buffer.setUseAwayLogo(true);
}

QString EditScoreboardController::teamLogoFooter() const {
    QString text;
    // Only the listed styles get a footer; all others return empty text.
    switch (m_buffer.style()) {
    case SBStyle::Logoboard:
    case SBStyle::Hockeyboard:
        text = QStringLiteral("Aspect ratio for image view is 1:1. Recommended image size is 150x150 or higher.");
        break;
    case SBStyle::NineBallBoard:
        text = QStringLiteral("Aspect ratio for image view is 5:3. Recommended image size is 150x90 or higher.");
        break;
    case SBStyle::LongboardII:
    case SBStyle::ClockLongboard:
        text = QStringLiteral("Aspect ratio for image view is 7:5. Recommended image size is 105x75 or higher.");
        break;
    default: return {};
    }
    return text + QStringLiteral(" Image scaled to fill size of view and may be clipped.");
}

void EditScoreboardController::brandingComplete(int slot, const BrandSettings& record, const QImage& image,
                                                bool imageChanged) {
    // Slots other than 1 and 2 are ignored.
    if (slot != 1 && slot != 2) return;
    BrandSettings& working = slot == 2 ? m_brandingTwo : m_brandingOne;
    // The fields the user changed in the branding editor, laid over the working record,
    // which has followed the store since the branding editor opened.
    const BrandSettings openedWith =
        std::exchange(m_brandingOpenedWith[static_cast<size_t>(slot - 1)], std::nullopt).value_or(working);
    // Nothing changed and no new image: even the changed flag stays unset.
    if (record == openedWith && !imageChanged) return;
    // Only the fields that differ from what the branding editor opened with are laid over the
    // working record; the rest keep what the store sent meanwhile.
    working = BrandSettings::decode(
        StoreFollowing::withChangedFields(working.encode(), record.encode(), openedWith.encode()));
    (slot == 2 ? m_brandTwoImage : m_brandOneImage) = image;
    m_brandSettingsDidChange = true;
}

std::optional<BoardEditorNotice> EditScoreboardController::selectStyle(const QString& name) {
    const SBStyle style = VDUtils::stringToStyle(name);
    // The name must survive stringToStyle and styleName unchanged; otherwise nothing changes.
    if (VDUtils::styleName(style) != name) return std::nullopt;  // not a style the picker offers
    m_styleName = name;
    m_buffer.setStyle(style);
    // Reloads the logos for the new style, dropping any logo picked but not yet saved.
    loadTeamLogos();
    std::optional<BoardEditorNotice> notice;
    // Baseboard II forces the game type "Pitches" as the period caption and returns a one-time
    // alert.
    if (style == SBStyle::BaseboardII) {
        m_buffer.setGameType(QStringLiteral("Pitches"));
        m_periodCaption = m_buffer.gameType();
        notice = BoardEditorNotice{BoardEditorNotice::Kind::AlertOnce, QStringLiteral("Requires Quovant Remote"),
                                   QStringLiteral("Baseboard II requires Vardlo to be connected to another device "
                                                  "using the FREE Quovant Remote app in order to update elements. "
                                                  "Quovant Remote can be downloaded from the App Store."),
                                   0};
    }
    refreshGameTypeElements();
    return notice;
}

void EditScoreboardController::showBufferNames() {
    m_awayName = m_buffer.awayTeam();
    m_homeName = m_buffer.homeTeam();
}

// The placeholder becomes an empty value in all three list fields before the editor takes the
// buffer's values.
void EditScoreboardController::attributesDone() {
    const QString none = QString::fromLatin1(kNoListValue);
    if (m_buffer.gameType() == none) m_buffer.setGameType(QString());
    if (m_buffer.gameDescription() == none) m_buffer.setGameDescription(QString());
    if (m_buffer.scoreType() == none) m_buffer.setScoreType(QString());
    attributesChanged();
}

// Copies the buffer's names, its game type as the period caption and the pair-3 names into what
// the board editor shows.
void EditScoreboardController::attributesChanged() {
    showBufferNames();
    m_periodCaption = listValueShown(m_buffer.gameType());
    refreshGameTypeElements();
}

QStringList EditScoreboardController::done() {
    // What the store holds at this moment, changed sides included.
    followStore();
    QStringList written;
    // Each value is written only when it differs from the store's: the user changed
    // it here, or the user's flip moved it to the other side. What the user left
    // alone shows the store's value for its team (followStore above), so a value
    // stored meanwhile by the remote or a panel is kept, on its team's side.
    const auto write = [&written](const char* field, bool changed, const auto& store) {
        if (!changed) return;
        store();
        written << QLatin1String(field);
    };
    const SBStyle style = m_buffer.style();

    write("homeTeam", m_homeName != m_sb.homeTeam(), [&] { m_sb.setHomeTeam(m_homeName); });
    write("awayTeam", m_awayName != m_sb.awayTeam(), [&] { m_sb.setAwayTeam(m_awayName); });

    const auto numberWrite = [&](const char* field, BoardNumberField f, int64_t (SBStorage::*get)() const,
                                 void (SBStorage::*set)(int64_t)) {
        write(field, m_numbers[index(f)] != (m_sb.*get)(), [&] { (m_sb.*set)(m_numbers[index(f)]); });
    };
    numberWrite("homeScore", BoardNumberField::HomeScore, &SBStorage::homeScore, &SBStorage::setHomeScore);
    numberWrite("awayScore", BoardNumberField::AwayScore, &SBStorage::awayScore, &SBStorage::setAwayScore);
    numberWrite("homeSetScore", BoardNumberField::HomeSetScore, &SBStorage::homeSetScore, &SBStorage::setHomeSetScore);
    numberWrite("awaySetScore", BoardNumberField::AwaySetScore, &SBStorage::awaySetScore, &SBStorage::setAwaySetScore);
    numberWrite("homeMatchScore", BoardNumberField::HomeMatchScore, &SBStorage::homeMatchScore,
                &SBStorage::setHomeMatchScore);
    numberWrite("awayMatchScore", BoardNumberField::AwayMatchScore, &SBStorage::awayMatchScore,
                &SBStorage::setAwayMatchScore);
    numberWrite("period", BoardNumberField::Period, &SBStorage::period, &SBStorage::setPeriod);

    struct TextField {
        const char* name;
        const QString& (ScoreboardSettings::*get)() const;
        const QString& (SBStorage::*stored)() const;
        void (SBStorage::*set)(const QString&);
    };
    const TextField texts[] = {
        {"gameType", &ScoreboardSettings::gameType, &SBStorage::gameType, &SBStorage::setGameType},
        {"gameDescription", &ScoreboardSettings::gameDescription, &SBStorage::gameDescription,
         &SBStorage::setGameDescription},
        {"scoreType", &ScoreboardSettings::scoreType, &SBStorage::scoreType, &SBStorage::setScoreType},
        {"colorAwayTeam", &ScoreboardSettings::colorAwayTeam, &SBStorage::colorAwayTeam, &SBStorage::setColorAwayTeam},
        {"colorHomeTeam", &ScoreboardSettings::colorHomeTeam, &SBStorage::colorHomeTeam, &SBStorage::setColorHomeTeam},
        {"otherColor1", &ScoreboardSettings::otherColor1, &SBStorage::otherColor1, &SBStorage::setOtherColor1},
        {"otherColor2", &ScoreboardSettings::otherColor2, &SBStorage::otherColor2, &SBStorage::setOtherColor2},
    };
    // Worked out over all seven fields before any is written, since a write makes a field equal to
    // the store.
    const auto textChanged = [&](const TextField& t) { return (m_buffer.*t.get)() != (m_sb.*t.stored)(); };
    bool redraw = false;
    for (const TextField& t : texts) redraw = redraw || textChanged(t);
    for (const TextField& t : texts) write(t.name, textChanged(t), [&] { (m_sb.*t.set)((m_buffer.*t.get)()); });

    bool rebuild = false;
    // Written only when the user switched it here and the store does not already agree; it then
    // forces a rebuild.
    const bool gameClockSwitched =
        m_buffer.showGameClock() != m_loadedBuffer.showGameClock() && m_buffer.showGameClock() != m_sb.showGameClock();
    write("showGameClock", gameClockSwitched, [&] { m_sb.setShowGameClock(m_buffer.showGameClock()); });
    rebuild = rebuild || gameClockSwitched;

    // Compared with the loaded time, which follows the store. A clock the user did not set here is
    // therefore not written over the store's time.
    write("gameClockTime", m_gameClockTime != m_loadedGameClockTime, [&] { m_sb.setGameClockTime(m_gameClockTime); });
    write("gameClockResetTime", !m_countsUp && m_resetMinutes != m_loadedResetMinutes,
          [&] { m_sb.setGameClockResetTime(m_resetMinutes * 60.0); });

    const bool hasGameClock = VDUtils::hasGameClock(style);
    // Styles without a game clock store these three as false, whatever the switches here show.
    const bool pause = hasGameClock && m_pauseOnRecordingPause;
    const bool countsUp = hasGameClock && m_countsUp;
    const bool showControls = hasGameClock && m_showGameClockControls && m_buffer.showGameClock();
    write("pauseGameClockOnRecordingPause", pause != m_sb.pauseGameClockOnRecordingPause(),
          [&] { m_sb.setPauseGameClockOnRecordingPause(pause); });
    write("gameClockCountsUp", countsUp != m_sb.gameClockCountsUp(), [&] { m_sb.setGameClockCountsUp(countsUp); });
    write("showGameClockControls", showControls != m_sb.showGameClockControls(),
          [&] { m_sb.setShowGameClockControls(showControls); });

    // Reads the store's score type, which the text writes above have just brought in line with the
    // buffer.
    const bool scoreTypeControls = !m_sb.scoreType().isEmpty() && hasGameClock && m_buffer.showGameClock();
    write("showScoreTypeControls", scoreTypeControls != m_sb.showScoreTypeControls(),
          [&] { m_sb.setShowScoreTypeControls(scoreTypeControls); });

    const bool shotClockSwitched =
        m_buffer.showShotClock() != m_loadedBuffer.showShotClock() && m_buffer.showShotClock() != m_sb.showShotClock();
    write("showShotClock", shotClockSwitched, [&] { m_sb.setShowShotClock(m_buffer.showShotClock()); });
    rebuild = rebuild || shotClockSwitched;

    write("shotClockTime", m_shotClockTime != m_loadedShotClockTime, [&] { m_sb.setShotClockTime(m_shotClockTime); });
    write("shotClockResetTime", m_shotReset1 != m_loadedShotReset1,
          [&] { m_sb.setShotClockResetTime(static_cast<double>(m_shotReset1)); });
    write("shotClockReset2Time", m_shotReset2 != m_loadedShotReset2,
          [&] { m_sb.setShotClockReset2Time(static_cast<double>(m_shotReset2)); });
    // Derived from the style and the buffer's shot-clock switch.
    const bool shotControls = VDUtils::hasShotClock(style) && m_buffer.showShotClock();
    write("showShotClockControls", shotControls != m_sb.showShotClockControls(),
          [&] { m_sb.setShowShotClockControls(shotControls); });

    const auto switchWrite = [&](const char* field, bool (ScoreboardSettings::*get)() const,
                                 bool (SBStorage::*stored)() const, void (SBStorage::*set)(bool)) {
        write(field, (m_buffer.*get)() != (m_sb.*stored)(), [&] { (m_sb.*set)((m_buffer.*get)()); });
    };
    switchWrite("tennisScoring", &ScoreboardSettings::tennisScoring, &SBStorage::tennisScoring,
                &SBStorage::setTennisScoring);
    switchWrite("normalizeTeamFontSizes", &ScoreboardSettings::normalizeTeamFontSizes,
                &SBStorage::normalizeTeamFontSizes, &SBStorage::setNormalizeTeamFontSizes);
    // The logo files and switches go with their teams, as in the remote's swap.
    write("teamLogoFiles", m_coloursFlipped, [&] { m_sb.swapTeamLogos(); });
    switchWrite("useAwayLogo", &ScoreboardSettings::useAwayLogo, &SBStorage::useAwayLogo, &SBStorage::setUseAwayLogo);
    switchWrite("useHomeLogo", &ScoreboardSettings::useHomeLogo, &SBStorage::useHomeLogo, &SBStorage::setUseHomeLogo);

    // Away first, then home. A logo is saved only if changed here and the style names a file, read
    // after the swap above. A changed but null image turns that side's logo switch off.
    for (const bool home : {false, true}) {
        const QString file = m_sb.teamLogoFile(style, home);
        if (!(home ? m_homeLogoDidChange : m_awayLogoDidChange) || file.isEmpty()) continue;
        const QImage& image = teamLogo(home);
        if (!image.isNull()) {
            // A logo that cannot be saved is left unreported, as before.
            write(home ? "homeLogoImage" : "awayLogoImage", true,
                  [&] { static_cast<void>(m_images.savePNGImageWithName(image, file)); });
        } else if (home) {
            write("useHomeLogo", true, [&] { m_sb.setUseHomeLogo(false); });
        } else {
            write("useAwayLogo", true, [&] { m_sb.setUseAwayLogo(false); });
        }
    }

    // Only after brandingComplete recorded a change. showBrandingOnPause is then always written,
    // as a sum of 1 for record one and 2 for record two, so both give 3.
    if (m_brandSettingsDidChange) {
        // A record the user left alone is the store's already (followStore above); of
        // one the user changed, only the fields the user changed are stored, so what
        // the board shows or hides in memory (the remote) is not written as the user's.
        write("brandingOne", StoreFollowing::changed(m_brandingOne, m_loadedBrandingOne),
              [&] { m_sb.storeBrandingChanges(1, m_brandingOne, m_loadedBrandingOne); });
        write("brandingTwo", StoreFollowing::changed(m_brandingTwo, m_loadedBrandingTwo),
              [&] { m_sb.storeBrandingChanges(2, m_brandingTwo, m_loadedBrandingTwo); });
        // A branding picture that cannot be saved is left unreported, as before.
        if (!m_brandOneImage.isNull())
            static_cast<void>(m_images.savePNGImageWithName(m_brandOneImage, QStringLiteral("BrandingImage")));
        if (!m_brandTwoImage.isNull())
            static_cast<void>(m_images.savePNGImageWithName(m_brandTwoImage, QStringLiteral("BrandingTwoImage")));
        const int onPause = (m_brandingOne.showOnPause() ? 1 : 0) + (m_brandingTwo.showOnPause() ? 2 : 0);
        write("showBrandingOnPause", true, [&] { m_settings.setShowBrandingOnPause(onPause); });
    }

    // Margins and location are compared with the values captured at construction, so a change made
    // to them elsewhere while this editor was open also takes the rebuild branch.
    const bool placementChanged = m_styleName != m_sb.styleToString() || m_sb.margins() != m_margins ||
                                  m_sb.scoreboardLocation() != m_location || m_scale != m_loadedScale;
    // Scale and style are written only in the other branch, which tells the delegate the store's
    // style, possibly just changed.
    if (!placementChanged && !rebuild) {
        m_delegate.editScoreboardDidSelectDone(redraw, true);
    } else {
        if (placementChanged) {
            write("scalePercentage", m_scale != m_sb.scalePercentage(), [&] { m_sb.setScalePercentage(m_scale); });
            const SBStyle picked = VDUtils::stringToStyle(m_styleName);
            write("style", picked != m_sb.style(), [&] { m_sb.setStyle(picked); });
        }
        m_delegate.editScoreboardDidSelectDone(false, false);
        m_delegate.editScoreboardStyleDidChange(m_sb.style());
    }
    // Posted on every Done, whether or not anything was written.
    m_center.post(QLatin1String(HomeAndAwayLabelsChangedNotification));
    return written;
}

// Only tells the delegate; nothing is written to the store.
void EditScoreboardController::cancel() { m_delegate.editScoreboardDidSelectCancel(); }
