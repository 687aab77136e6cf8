/*
 * Keeps the scoreboard record in memory and writes each change to the user defaults. The
 * field-list macro is expanded once for each of three jobs: the registered defaults, loading at
 * creation, and the setters, with one macro per kind (capped text, non-negative counter, flag,
 * double). The field, style, location and branding setters store the new value and then call
 * `changed`, which tells the observers added through `addChangeObserver`. Beside each branding
 * record sit two unstored overrides, one per cause. Changing a record's showing flags clears them,
 * and `brandingIsDrawn` reads them before the record's shown flag.
 */
#include "scoreboard/SBStorage.h"

#include "app/Settings.h"
#include "platform/StoreFollowing.h"
#include "platform/UserDefaults.h"
#include "scoreboard/VDUtils.h"
#include "scoreboard/YesNoText.h"

#include <QDebug>
#include <algorithm>

namespace {
using yes_no_text::yesNo;

QString readString(const UserDefaults& d, const QString& key) {
    // Only a key that has a value is read; otherwise the result is a null QString.
    return d.hasObjectForKey(key) ? d.stringForKey(key) : QString();
}

void storeString(UserDefaults& d, const QString& key, const QString& value) {
    // A null text stores nothing, so the registered default shows again.
    if (value.isNull()) d.removeObject(key);
    else d.setString(key, value);
}

// The user's word on when a branding image shows ends what was shown for a while.
bool showingChanged(const BrandSettings& before, const BrandSettings& after) {
    // Only these two flags count; any other branding edit keeps the current overrides.
    return before.isShown() != after.isShown() || before.showOnPause() != after.showOnPause();
}
}  // namespace

SBStorage::SBStorage(UserDefaults& defaults, const Settings& settings) : m_defaults(defaults), m_settings(settings) {
    // Every field is loaded before the store can be used.
    setInitialValues();
}

SBStorage& SBStorage::getInstance() {
    // Created once, on the first call, over the standard defaults and settings.
    static SBStorage instance(UserDefaults::standardUserDefaults(), Settings::getInstance());
    return instance;
}

QVariantMap SBStorage::registeredDefaults() {
    QVariantMap r;
// Texts register their literal; the limit is not used here.
#define VARDLO_SB_REGISTER_S(name, Name, key, registered, limit) r.insert(key, QStringLiteral(registered));
#define VARDLO_SB_REGISTER_U(name, Name, key, registered) \
    if ((registered) >= 0) r.insert(key, QVariant::fromValue<qlonglong>(registered));
#define VARDLO_SB_REGISTER_B(name, Name, key, registered) r.insert(key, bool(registered));
// Doubles are registered as whole numbers.
#define VARDLO_SB_REGISTER_D(name, Name, key, registered) r.insert(key, QVariant::fromValue<qlonglong>(registered));
    VARDLO_SBSTORAGE_FIELDS(VARDLO_SB_REGISTER_S, VARDLO_SB_REGISTER_U, VARDLO_SB_REGISTER_B, VARDLO_SB_REGISTER_D)
#undef VARDLO_SB_REGISTER_S
#undef VARDLO_SB_REGISTER_U
#undef VARDLO_SB_REGISTER_B
#undef VARDLO_SB_REGISTER_D
    r.insert(kStyleKey, QVariant::fromValue<qlonglong>(0));
    r.insert(kLocationKey, QVariant::fromValue<qlonglong>(static_cast<int>(ScoreboardLocation::BottomCenter)));
    // Registered for compatibility; nothing reads or writes them.
    r.insert(QStringLiteral("HomeLogoPath"), QString(""));
    r.insert(QStringLiteral("AwayLogoPath"), QString(""));
    return r;
}

void SBStorage::setInitialValues() {
    UserDefaults& d = m_defaults;
    // Registration comes before the loads below so they can see the registered values.
    d.registerDefaults(registeredDefaults());

// Stored text is capped on reading too, so a hand-edited long value is cut.
#define VARDLO_SB_LOAD_S(name, Name, key, registered, limit) m_##name = StoredText::capped(readString(d, key), limit);
// A stored negative counter, such as -1, loads as 0.
#define VARDLO_SB_LOAD_U(name, Name, key, registered) m_##name = std::max<int64_t>(0, d.integerForKey(key));
#define VARDLO_SB_LOAD_B(name, Name, key, registered) m_##name = d.boolForKey(key);
#define VARDLO_SB_LOAD_D(name, Name, key, registered) m_##name = d.doubleForKey(key);
    VARDLO_SBSTORAGE_FIELDS(VARDLO_SB_LOAD_S, VARDLO_SB_LOAD_U, VARDLO_SB_LOAD_B, VARDLO_SB_LOAD_D)
#undef VARDLO_SB_LOAD_S
#undef VARDLO_SB_LOAD_U
#undef VARDLO_SB_LOAD_B
#undef VARDLO_SB_LOAD_D

    // Older versions stored the style by its display name.
    if (d.hasObjectForKey(kLegacyStyleKey)) {
        // The name is converted, written under the integer key, and the old key removed, so the
        // migration runs only once.
        m_style = VDUtils::stringToStyle(d.stringForKey(kLegacyStyleKey));
        d.setInteger(kStyleKey, static_cast<int>(m_style));
        d.removeObject(kLegacyStyleKey);
    } else {
        // A stored integer that is no style, such as 99, falls back to Flipboard.
        m_style = sbStyleFromInteger(d.integerForKey(kStyleKey)).value_or(SBStyle::Flipboard);
    }
    m_scoreboardLocation =
        scoreboardLocationFromInteger(d.integerForKey(kLocationKey)).value_or(ScoreboardLocation::BottomCenter);

    m_scoreboardSettings = d.dictionaryForKey(kScoreboardSettingsKey);
    // This key has no registered default.
    m_teamLogoFilesExchanged = d.boolForKey(kTeamLogoFilesExchangedKey);

    m_brandingOne = BrandSettings::brandingForKey(kBrandingOneKey, d);
    m_brandingTwo = BrandSettings::brandingForKey(kBrandingTwoKey, d);
}

// Each generated setter caps or clamps the value in memory first, writes what was kept, then
// notifies, so observers read the stored value.
#define VARDLO_SB_DEFINE_S(name, Name, key, registered, limit) \
    void SBStorage::set##Name(const QString& value) {          \
        m_##name = StoredText::capped(value, limit);           \
        storeString(m_defaults, key, m_##name);                \
        changed();                                             \
    }
// A negative value, such as -1, is stored as 0.
#define VARDLO_SB_DEFINE_U(name, Name, key, registered) \
    void SBStorage::set##Name(int64_t value) {          \
        m_##name = std::max<int64_t>(0, value);         \
        m_defaults.setInteger(key, m_##name);           \
        changed();                                      \
    }
#define VARDLO_SB_DEFINE_B(name, Name, key, registered) \
    void SBStorage::set##Name(bool value) {             \
        m_##name = value;                               \
        m_defaults.setBool(key, m_##name);              \
        changed();                                      \
    }
#define VARDLO_SB_DEFINE_D(name, Name, key, registered) \
    void SBStorage::set##Name(double value) {           \
        m_##name = value;                               \
        m_defaults.setDouble(key, m_##name);            \
        changed();                                      \
    }
// Defines one setter for each field in the list.
VARDLO_SBSTORAGE_FIELDS(VARDLO_SB_DEFINE_S, VARDLO_SB_DEFINE_U, VARDLO_SB_DEFINE_B, VARDLO_SB_DEFINE_D)
#undef VARDLO_SB_DEFINE_S
#undef VARDLO_SB_DEFINE_U
#undef VARDLO_SB_DEFINE_B
#undef VARDLO_SB_DEFINE_D

void SBStorage::setStyle(SBStyle style) {
    // A refused style writes nothing and notifies no one.
    if (!isValidStyle(style)) {
        qWarning() << "SBStorage: refused board style" << static_cast<int>(style);
        return;
    }
    m_style = style;
    m_defaults.setInteger(kStyleKey, static_cast<int>(m_style));
    changed();
}

void SBStorage::setScoreboardLocation(ScoreboardLocation location) {
    if (!isValidLocation(location)) {
        qWarning() << "SBStorage: refused board location" << static_cast<int>(location);
        return;
    }
    m_scoreboardLocation = location;
    m_defaults.setInteger(kLocationKey, static_cast<int>(m_scoreboardLocation));
    changed();
}

void SBStorage::setBrandingOne(const BrandSettings& branding) {
    // The override is cleared by comparing the old record with the new, before the old one is
    // replaced.
    if (showingChanged(m_brandingOne, branding)) m_brandingShownForAWhile[0] = {};
    m_brandingOne = branding;
    BrandSettings::setBranding(m_brandingOne, kBrandingOneKey, m_defaults);
    changed();
}

void SBStorage::setBrandingTwo(const BrandSettings& branding) {
    if (showingChanged(m_brandingTwo, branding)) m_brandingShownForAWhile[1] = {};
    m_brandingTwo = branding;
    BrandSettings::setBranding(m_brandingTwo, kBrandingTwoKey, m_defaults);
    changed();
}

void SBStorage::storeBrandingChanges(int slot, const BrandSettings& shown, const BrandSettings& loaded) {
    // Slots other than 1 and 2 are ignored.
    if (slot != 1 && slot != 2) return;
    const QString key = QLatin1String(slot == 2 ? kBrandingTwoKey : kBrandingOneKey);
    BrandSettings& live = slot == 2 ? m_brandingTwo : m_brandingOne;
    const QVariantMap shownFields = shown.encode(), loadedFields = loaded.encode();
    const auto withChanges = [&](const BrandSettings& record) {
        // Lays the editor's changes (`shown` against `loaded`), as
        // `StoreFollowing::withChangedFields` merges them, over a record's encoded fields.
        return BrandSettings::decode(StoreFollowing::withChangedFields(record.encode(), shownFields, loadedFields));
    };
    // Fields the editor left as loaded keep their live values, such as a shown flag switched on
    // the board.
    const BrandSettings now = withChanges(live);
    if (showingChanged(live, now)) m_brandingShownForAWhile[static_cast<size_t>(slot - 1)] = {};
    live = now;
    // The stored record is read again and given the same changes, so a board-only change stays out
    // of storage.
    BrandSettings::setBranding(withChanges(BrandSettings::brandingForKey(key, m_defaults)), key, m_defaults);
    changed();
}

void SBStorage::setBrandingIsShown(int slot, bool shown) {
    if (slot != 1 && slot != 2) return;
    (slot == 2 ? m_brandingTwo : m_brandingOne).setIsShown(shown);
    m_brandingShownForAWhile[static_cast<size_t>(slot - 1)] = {};
    changed();
}

std::optional<bool> SBStorage::brandingShownForAWhile(int slot) const {
    if (slot != 1 && slot != 2) return std::nullopt;
    const BrandingForAWhile& states = m_brandingShownForAWhile[static_cast<size_t>(slot - 1)];
    // A pause override, even `false`, wins over a stream one: pause `false` with stream `true`
    // gives `false`.
    return states.pause ? states.pause : states.stream;
}

std::optional<bool> SBStorage::brandingShownForAWhile(int slot, BrandingWhile cause) const {
    if (slot != 1 && slot != 2) return std::nullopt;
    const BrandingForAWhile& states = m_brandingShownForAWhile[static_cast<size_t>(slot - 1)];
    return cause == BrandingWhile::Pause ? states.pause : states.stream;
}

void SBStorage::setBrandingShownForAWhile(int slot, BrandingWhile cause, std::optional<bool> shown) {
    if (slot != 1 && slot != 2) return;
    BrandingForAWhile& states = m_brandingShownForAWhile[static_cast<size_t>(slot - 1)];
    (cause == BrandingWhile::Pause ? states.pause : states.stream) = shown;
}

bool SBStorage::brandingIsDrawn(int slot) const {
    // Any slot but 2 reads record one; a bad slot gives no override, so slot 0 yields record one's
    // shown flag.
    const BrandSettings& record = slot == 2 ? m_brandingTwo : m_brandingOne;
    return brandingShownForAWhile(slot).value_or(record.isShown());
}

void SBStorage::setScoreboardSettings(const QVariantMap& settings) {
    m_scoreboardSettings = settings;
    // Stored without notifying observers.
    m_defaults.setObject(kScoreboardSettingsKey, m_scoreboardSettings);
}

void SBStorage::saveScoreboardPrefs(const QVariant& value, const QString& key) {
    // The style's whole entry is replaced, so its other keys are dropped.
    m_scoreboardSettings.insert(styleToString(), QVariantMap{{key, value}});
    m_defaults.setObject(kScoreboardSettingsKey, m_scoreboardSettings);
}

void SBStorage::loadScoreboardPrefs() {
    const QVariant entry = m_scoreboardSettings.value(styleToString());
    // An absent entry, or one that is not a map, leaves `gameType` as it is.
    if (entry.typeId() != QMetaType::QVariantMap) return;
    const QVariant gameType = entry.toMap().value(QStringLiteral("gameType"));
    // Only a text value is taken. It is capped, not written, and not notified.
    if (gameType.typeId() == QMetaType::QString) m_gameType = StoredText::capped(gameType.toString(), StoredText::kTitle);
}

QString SBStorage::teamLogoFile(SBStyle style, bool forHomeTeam) const {
    // The flag inverts the side: when the files are exchanged, the home team gets the away file.
    return VDUtils::teamLogo(style, forHomeTeam != m_teamLogoFilesExchanged);
}

void SBStorage::swapTeamLogos() {
    // The program's defaults put these three values on disk in one write.
    m_teamLogoFilesExchanged = !m_teamLogoFilesExchanged;
    // The flag is written before the switches; the two setters below each write and notify, so
    // observers hear twice.
    m_defaults.setBool(kTeamLogoFilesExchangedKey, m_teamLogoFilesExchanged);
    const bool useHome = m_useHomeLogo;
    setUseHomeLogo(m_useAwayLogo);
    setUseAwayLogo(useHome);
}

int SBStorage::addChangeObserver(std::function<void()> observer) {
    // Tokens start at 1 and are never reused.
    const int token = ++m_lastObserverToken;
    m_changeObservers.emplace_back(token, std::move(observer));
    return token;
}

void SBStorage::removeChangeObserver(int token) {
    // An unknown token removes nothing.
    std::erase_if(m_changeObservers, [token](const auto& entry) { return entry.first == token; });
}

void SBStorage::changed() {
    if (m_changeObservers.empty()) return;
    // An observer may remove itself, or another, while it is told.
    const auto observers = m_changeObservers;
    for (const auto& [token, observer] : observers) {
        const bool stillThere = std::any_of(m_changeObservers.begin(), m_changeObservers.end(),
                                            [token = token](const auto& entry) { return entry.first == token; });
        if (stillThere) observer();
    }
}

QString SBStorage::styleToString() const {
    return VDUtils::styleName(m_style);
}

QString SBStorage::storageString() const {
    const auto u = [](int64_t v) { return QString::number(v); };
    // Doubles show one decimal, so 12.34 reads "12.3".
    const auto f = [](double v) { return QString::number(v, 'f', 1); };
    QString s;
    const auto line = [&s](const char* label, const QString& value) {
        s += QLatin1String(label) + QStringLiteral(": ") + value + QLatin1Char('\n');
    };

    s += QStringLiteral("---- SCOREBOARD VALUES ----\n");
    // Visibility comes from `Settings`, not this record.
    line("scoreboardIsVisible", yesNo(m_settings.scoreboardIsVisible()));
    line("homeTeam", m_homeTeam);
    line("awayTeam", m_awayTeam);
    line("homeScore", u(m_homeScore));
    line("awayScore", u(m_awayScore));
    line("homeSetScore", u(m_homeSetScore));
    line("awaySetScore", u(m_awaySetScore));
    line("homeMatchScore", u(m_homeMatchScore));
    line("awayMatchScore", u(m_awayMatchScore));
    line("otherValue1", u(m_otherValue1));
    line("period", u(m_period));
    line("gameType", m_gameType);
    line("gameDescription", m_gameDescription);
    line("team1Color", m_colorAwayTeam);
    line("team2Color", m_colorHomeTeam);
    line("otherColor1", m_otherColor1);
    line("otherColor2", m_otherColor2);
    s += QStringLiteral("\n\n");

    line("scoreboardStyle", styleToString());
    line("scoreboardScaleFactor", u(m_scalePercentage));
    line("location", scoreboardLocationName(m_scoreboardLocation));
    line("margins", m_margins);
    line("tennisScoring", yesNo(m_tennisScoring));
    line("scoreType", m_scoreType);
    line("useAwayLogo", yesNo(m_useAwayLogo));
    line("useHomeLogo", yesNo(m_useHomeLogo));
    line("normalizeTeamFontSizes", yesNo(m_normalizeTeamFontSizes));
    line("nineBallBitmask", u(m_nineBallBitmask));
    line("homeHasPossession", yesNo(m_homeHasPossession));
    // Each branding record supplies its own text.
    s += m_brandingOne.brandingString() + QLatin1Char('\n');
    s += m_brandingTwo.brandingString() + QLatin1Char('\n');
    s += QStringLiteral("\n\n");

    line("showGameClock", yesNo(m_showGameClock));
    line("gameClockTime", f(m_gameClockTime));
    line("gameClockResetTime", f(m_gameClockResetTime));
    line("showGameClockControls", yesNo(m_showGameClockControls));
    line("pauseGameClockOnRecordingPause", yesNo(m_pauseGameClockOnRecordingPause));
    line("gameClockCountsUp", yesNo(m_gameClockCountsUp));
    s += QStringLiteral("\n\n");

    line("showShotClock", yesNo(m_showShotClock));
    line("shotClockTime", f(m_shotClockTime));
    line("shotClockResetTime", f(m_shotClockResetTime));
    line("shotClockReset2Time", f(m_shotClockReset2Time));
    line("showShotClockControls", yesNo(m_showShotClockControls));
    return s;
}
