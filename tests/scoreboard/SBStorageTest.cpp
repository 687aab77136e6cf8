/*
 * Tests SBStorage, the scoreboard record of team names, scores, clocks, colours, style, location,
 * branding and per-style preferences, kept in a UserDefaults JSON file. The fixture puts Settings
 * over its own file with an in-memory secret store in one temporary directory. Its launch() mimics
 * a restart by creating a fresh UserDefaults on board.json and a fresh SBStorage over it, so a
 * test can set values, relaunch and see what survived. launchWith() first writes raw values into
 * the file to mimic an older or hand-edited file. The tests cover registered defaults, legacy
 * style migration, round trips, logo swaps, counter clamping, enum range checks, text limits, the
 * text dump and change observers.
 */
#include "scoreboard/SBStorage.h"

#include "app/Settings.h"
#include "app/StoredText.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {
struct Fixture : ::testing::Test {
    QTemporaryDir dir;
    MemorySecretStore secrets;
    // Settings keep their own file beside board.json in the same temporary directory, so
    // relaunching the store never reloads them.
    UserDefaults settingsDefaults{QDir(dir.path()).filePath("settings.json")};
    Settings settings{settingsDefaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<SBStorage> store;

    // Launching once here means every test body starts with a store over an empty board.json.
    Fixture() { launch(); }

    // A new process: fresh user defaults over the same file, then a fresh store.
    SBStorage& launch() {
        // The old store is destroyed before its UserDefaults is replaced, since it was constructed
        // over that object.
        store.reset();
        // A new UserDefaults on the same path reads what the previous one wrote, which is what
        // lets values be checked across launches.
        defaults = std::make_unique<UserDefaults>(QDir(dir.path()).filePath("board.json"));
        store = std::make_unique<SBStorage>(*defaults, settings);
        return *store;
    }
    // Writes values as an earlier version or a hand-edited file would have, then starts again.
    SBStorage& launchWith(const QVariantMap& stored) {
        // Writes straight through the current UserDefaults, past the store's setters and their
        // checks, so the next launch must cope with whatever was written.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) defaults->setObject(it.key(), it.value());
        return launch();
    }
};
}  // namespace

TEST_F(Fixture, FirstLaunchShowsTheRegisteredDefaults) {
    const SBStorage& s = *store;
    // Exactly 40 keys are registered, and registering them writes nothing to the persistent
    // domain, so every getter below answers from the registered values.
    EXPECT_EQ(SBStorage::registeredDefaults().size(), 40);
    EXPECT_EQ(defaults->registeredDefaults(), SBStorage::registeredDefaults());
    EXPECT_TRUE(defaults->persistentDomain().isEmpty());  // nothing stored until something is set

    EXPECT_EQ(s.homeTeam(), "HOME");
    EXPECT_EQ(s.awayTeam(), "AWAY");
    EXPECT_EQ(s.gameType(), "Game");
    EXPECT_EQ(s.gameDescription(), "League Game");
    for (int64_t counter : {s.homeScore(), s.awayScore(), s.homeSetScore(), s.awaySetScore(), s.homeMatchScore(),
                            s.awayMatchScore(), s.otherValue1()})
        EXPECT_EQ(counter, 0);
    EXPECT_EQ(s.period(), 1);
    EXPECT_EQ(s.style(), SBStyle::Flipboard);
    EXPECT_EQ(s.colorAwayTeam(), "Blue");
    EXPECT_EQ(s.colorHomeTeam(), "Red");
    EXPECT_EQ(s.scalePercentage(), 100);
    EXPECT_EQ(s.scoreboardLocation(), ScoreboardLocation::BottomCenter);
    EXPECT_EQ(s.margins(), "{20, 20, 20, 20}");
    EXPECT_EQ(s.otherColor1(), "#06407B");
    EXPECT_EQ(s.otherColor2(), "#FFFFFF");
    EXPECT_EQ(s.scoreType(), "FOULS");
    EXPECT_EQ(s.gameClockTime(), 600.0);
    EXPECT_EQ(s.gameClockResetTime(), 600.0);
    EXPECT_EQ(s.shotClockTime(), 30.0);
    EXPECT_EQ(s.shotClockResetTime(), 30.0);
    EXPECT_EQ(s.shotClockReset2Time(), 20.0);
    EXPECT_EQ(s.nineBallBitmask(), 511);
    EXPECT_TRUE(s.showGameClock());
    EXPECT_TRUE(s.useAwayLogo());
    EXPECT_TRUE(s.useHomeLogo());
    for (bool off : {s.tennisScoring(), s.showScoreTypeControls(), s.showGameClockControls(),
                     s.pauseGameClockOnRecordingPause(), s.gameClockCountsUp(), s.showShotClock(),
                     s.showShotClockControls(), s.homeHasPossession(), s.normalizeTeamFontSizes()})
        EXPECT_FALSE(off);
    EXPECT_EQ(s.brandingOne(), BrandSettings());
    EXPECT_EQ(s.brandingTwo(), BrandSettings());
    EXPECT_TRUE(s.scoreboardSettings().isEmpty());
    // The home logo path reads as empty and the away logo path key already counts as present,
    // though nothing has been written yet.
    EXPECT_EQ(defaults->stringForKey("HomeLogoPath"), "");
    EXPECT_TRUE(defaults->hasObjectForKey("AwayLogoPath"));
}

TEST_F(Fixture, LegacyStyleNameMigratesOnce) {
    struct Case { QVariant legacy; SBStyle style; };
    // A legacy style name maps to its style when one matches; an unknown name, the name of the
    // count entry and a plain number in the old key all fall back to Flipboard.
    const Case cases[] = {{QString("Logoboard"), SBStyle::Logoboard},
                          {QString("Longboard II"), SBStyle::LongboardII},
                          {QString("Jumboboard"), SBStyle::Flipboard},
                          {QString("SBStyleCount"), SBStyle::Flipboard},
                          {12, SBStyle::Flipboard}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legacy.toString().toStdString());
        // The new key's value loses to the legacy name.
        SBStorage& s = launchWith({{"ScoreboardSBStyleKey", 3}, {"ScoreboardStyleKey", c.legacy}});
        EXPECT_EQ(s.style(), c.style);
        // After migration the new key holds the style's number and the legacy key is gone, so the
        // relaunch below reads only the new key and must find the same style.
        EXPECT_EQ(defaults->objectForKey("ScoreboardSBStyleKey").toLongLong(), static_cast<int>(c.style));
        EXPECT_FALSE(defaults->hasObjectForKey("ScoreboardStyleKey"));
        EXPECT_EQ(launch().style(), c.style);
    }
}

// Every setter runs before a single relaunch; the ToString getters are compared with decimal text,
// so number formatting is checked along with persistence.
TEST_F(Fixture, ValuesSurviveAFreshStoreOnTheSameFile) {
    SBStorage& s = *store;
    s.setHomeTeam("Eagles");
    s.setAwayTeam("Hawks");
    s.setGameType("Half");
    s.setGameDescription("Final");
    s.setHomeScore(21);
    s.setAwayScore(17);
    s.setHomeSetScore(2);
    s.setAwaySetScore(3);
    s.setHomeMatchScore(4);
    s.setAwayMatchScore(5);
    s.setPeriod(6);
    s.setOtherValue1(8);
    s.setStyle(SBStyle::Hockeyboard);
    s.setColorAwayTeam("Green");
    s.setColorHomeTeam("#112233");
    s.setScalePercentage(140);
    s.setScoreboardLocation(ScoreboardLocation::TopRight);
    s.setMargins("{1, 2, 3, 4}");
    s.setOtherColor1("000000");
    s.setOtherColor2("Yellow");
    s.setTennisScoring(true);
    s.setScoreType("SHOTS");
    s.setShowScoreTypeControls(true);
    s.setShowGameClock(false);
    s.setGameClockTime(59.5);
    s.setGameClockResetTime(900);
    s.setShowGameClockControls(true);
    s.setPauseGameClockOnRecordingPause(true);
    s.setGameClockCountsUp(true);
    s.setShowShotClock(true);
    s.setShotClockTime(12.25);
    s.setShotClockResetTime(24);
    s.setShotClockReset2Time(14);
    s.setShowShotClockControls(true);
    s.setUseAwayLogo(false);
    s.setUseHomeLogo(false);
    // 0b100000101 is 256 + 4 + 1, which reads back below as 261.
    s.setNineBallBitmask(0b100000101);
    s.setHomeHasPossession(true);
    s.setNormalizeTeamFontSizes(true);
    BrandSettings one;
    one.setIsShown(true);
    one.setOpacity(0.4);
    s.setBrandingOne(one);
    BrandSettings two;
    two.setLocation(ScoreboardLocation::BottomRight);
    two.setFrame("{{0, 0}, {64, 48}}");
    s.setBrandingTwo(two);
    s.brandingTwo().setUpdatedNeeded(true);  // memory only
    // Stores gameType "Period" under the current style's name, Hockeyboard, as the nested map
    // checked at the end shows.
    s.saveScoreboardPrefs(QString("Period"), "gameType");

    const SBStorage& r = launch();
    EXPECT_EQ(r.homeTeam(), "Eagles");
    EXPECT_EQ(r.awayTeam(), "Hawks");
    EXPECT_EQ(r.gameType(), "Half");
    EXPECT_EQ(r.gameDescription(), "Final");
    EXPECT_EQ(r.homeScoreToString(), "21");
    EXPECT_EQ(r.awayScoreToString(), "17");
    EXPECT_EQ(r.homeSetScoreToString(), "2");
    EXPECT_EQ(r.awaySetScoreToString(), "3");
    EXPECT_EQ(r.homeMatchScoreToString(), "4");
    EXPECT_EQ(r.awayMatchScoreToString(), "5");
    EXPECT_EQ(r.periodToString(), "6");
    EXPECT_EQ(r.otherValue1ToString(), "8");
    EXPECT_EQ(r.style(), SBStyle::Hockeyboard);
    EXPECT_EQ(r.colorAwayTeam(), "Green");
    EXPECT_EQ(r.colorHomeTeam(), "#112233");
    EXPECT_EQ(r.scalePercentage(), 140);
    EXPECT_EQ(r.scoreboardLocation(), ScoreboardLocation::TopRight);
    EXPECT_EQ(r.margins(), "{1, 2, 3, 4}");
    EXPECT_EQ(r.otherColor1(), "000000");
    EXPECT_EQ(r.otherColor2(), "Yellow");
    EXPECT_EQ(r.scoreType(), "SHOTS");
    EXPECT_EQ(r.gameClockTime(), 59.5);
    EXPECT_EQ(r.gameClockResetTime(), 900.0);
    EXPECT_EQ(r.shotClockTime(), 12.25);
    EXPECT_EQ(r.shotClockResetTime(), 24.0);
    EXPECT_EQ(r.shotClockReset2Time(), 14.0);
    EXPECT_EQ(r.nineBallBitmask(), 261);
    EXPECT_FALSE(r.showGameClock());
    EXPECT_FALSE(r.useAwayLogo());
    EXPECT_FALSE(r.useHomeLogo());
    for (bool on : {r.tennisScoring(), r.showScoreTypeControls(), r.showGameClockControls(),
                    r.pauseGameClockOnRecordingPause(), r.gameClockCountsUp(), r.showShotClock(),
                    r.showShotClockControls(), r.homeHasPossession(), r.normalizeTeamFontSizes()})
        EXPECT_TRUE(on);
    EXPECT_EQ(r.brandingOne(), one);
    EXPECT_EQ(r.brandingTwo(), two);
    EXPECT_EQ(r.scoreboardSettings(), (QVariantMap{{"Hockeyboard", QVariantMap{{"gameType", "Period"}}}}));
}

// A swap of the team logos moves the switches and which side each style's
// files serve, and a fresh store on the same file still has them on their teams.
TEST_F(Fixture, SwappedTeamLogosSurviveAFreshStore) {
    SBStorage& s = *store;
    s.setUseHomeLogo(true);
    s.setUseAwayLogo(false);
    // Before the swap the home switch is on and the Logoboard home file has the home name.
    EXPECT_EQ(s.teamLogoFile(SBStyle::Logoboard, true), "LBTeamLogoHome");
    // The swap exchanges the two use-logo switches and makes each style's home side read the away
    // file and the reverse; Flipboard has no logo file either way.
    s.swapTeamLogos();
    const auto expectSwapped = [](const SBStorage& now) {
        EXPECT_FALSE(now.useHomeLogo());
        EXPECT_TRUE(now.useAwayLogo());
        EXPECT_EQ(now.teamLogoFile(SBStyle::Logoboard, true), "LBTeamLogoAway");
        EXPECT_EQ(now.teamLogoFile(SBStyle::NineBallBoard, false), "NBTeamLogoHome");
        EXPECT_EQ(now.teamLogoFile(SBStyle::Flipboard, true), "");
    };
    expectSwapped(s);
    // The swapped state must also come back from the file, not just live in memory.
    expectSwapped(launch());
    store->swapTeamLogos();
    // A second swap puts the sides back, checked after a relaunch on another style; the registered
    // defaults still number 40, so swapping registers no key.
    EXPECT_EQ(launch().teamLogoFile(SBStyle::LongboardII, true), "LBIITeamLogoHome");
    EXPECT_EQ(SBStorage::registeredDefaults().size(), 40);
}

TEST_F(Fixture, PerStylePreferencesSetTheGameTypeInMemory) {
    SBStorage& s = *store;
    s.setStyle(SBStyle::Volleyboard);
    // Written under Volleyboard, the current style; loadScoreboardPrefs copies it into the live
    // game type only, and the stored game type key keeps its registered value.
    s.saveScoreboardPrefs(QString("Set"), "gameType");
    s.loadScoreboardPrefs();
    EXPECT_EQ(s.gameType(), "Set");
    EXPECT_EQ(defaults->stringForKey("kPrefsGameTypeKey"), "Game");  // not written

    s.setStyle(SBStyle::Tennisboard);  // no entry for this style
    s.loadScoreboardPrefs();
    // A style with no entry leaves the game type as it was rather than resetting it.
    EXPECT_EQ(s.gameType(), "Set");
}

// Member-function pointers of one setter and getter shape let a single loop cover the scores,
// period, other value, scale and bitmask.
TEST_F(Fixture, CountersClampAtZero) {
    using Setter = void (SBStorage::*)(int64_t);
    using Getter = int64_t (SBStorage::*)() const;
    struct Case { const char* key; Setter set; Getter get; };
    const Case cases[] = {
        {"kPrefsHomeScoreKey", &SBStorage::setHomeScore, &SBStorage::homeScore},
        {"kPrefsAwayScoreKey", &SBStorage::setAwayScore, &SBStorage::awayScore},
        {"kPrefsHomeSetScoreKey", &SBStorage::setHomeSetScore, &SBStorage::homeSetScore},
        {"kPrefsAwaySetScoreKey", &SBStorage::setAwaySetScore, &SBStorage::awaySetScore},
        {"kPrefsHomeMatchScoreKey", &SBStorage::setHomeMatchScore, &SBStorage::homeMatchScore},
        {"kPrefsAwayMatchScoreKey", &SBStorage::setAwayMatchScore, &SBStorage::awayMatchScore},
        {"kPrefsPeriodKey", &SBStorage::setPeriod, &SBStorage::period},
        {"kPrefsOtherValue1Key", &SBStorage::setOtherValue1, &SBStorage::otherValue1},
        {"SettingsScoreboardScalePercentageKey", &SBStorage::setScalePercentage, &SBStorage::scalePercentage},
        {"nineBallBitmaskKey", &SBStorage::setNineBallBitmask, &SBStorage::nineBallBitmask},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        (store.get()->*c.set)(-1);
        // -1 must clamp to 0 in memory and in the file.
        EXPECT_EQ((store.get()->*c.get)(), 0);
        EXPECT_EQ(defaults->integerForKey(c.key), 0);
        (store.get()->*c.set)(INT64_MIN);
        // INT64_MIN is the extreme negative input; the dump must not hold 18446744073709551615,
        // which is -1 read as an unsigned 64-bit number.
        EXPECT_EQ((store.get()->*c.get)(), 0);
        EXPECT_EQ(store->storageString().contains("18446744073709551615"), false);

        // A negative number already in the file reads as 0 too.
        SBStorage& again = launchWith({{c.key, -5}});
        EXPECT_EQ((again.*c.get)(), 0);
    }
}

TEST_F(Fixture, OutOfRangeStyleAndLocationAreRefused) {
    SBStorage& s = *store;
    s.setStyle(SBStyle::NineBallBoard);
    EXPECT_EQ(s.styleToString(), "NineBallBoard");
    // SBStyle::Count is accepted by setStyle here and prints as SBStyleCount, while 16 and -1
    // below are refused.
    s.setStyle(SBStyle::Count);
    EXPECT_EQ(s.styleToString(), "SBStyleCount");

    s.setStyle(SBStyle::Logoboard);
    s.setScoreboardLocation(ScoreboardLocation::TopLeft);
    s.setStyle(static_cast<SBStyle>(16));
    s.setStyle(static_cast<SBStyle>(-1));
    s.setScoreboardLocation(static_cast<ScoreboardLocation>(6));
    // The refused values change nothing, and the file still holds 12 for the style (Logoboard) and
    // 0 for the location (TopLeft).
    EXPECT_EQ(s.style(), SBStyle::Logoboard);
    EXPECT_EQ(s.scoreboardLocation(), ScoreboardLocation::TopLeft);
    EXPECT_EQ(defaults->integerForKey("ScoreboardSBStyleKey"), 12);
    EXPECT_EQ(defaults->integerForKey("SettingsScoreboardLocationKey"), 0);

    // A hand-edited file: numbers outside the tables read as the registered defaults.
    for (const QVariant& bad : {QVariant(99), QVariant(-3), QVariant(16.0)}) {
        SBStorage& again = launchWith({{"ScoreboardSBStyleKey", bad}, {"SettingsScoreboardLocationKey", bad}});
        EXPECT_EQ(again.style(), SBStyle::Flipboard);
        EXPECT_EQ(again.scoreboardLocation(), ScoreboardLocation::BottomCenter);
        EXPECT_TRUE(again.storageString().contains("scoreboardStyle: Flipboard\n"));
        EXPECT_TRUE(again.storageString().contains("location: Bottom Center\n"));
    }
}

TEST_F(Fixture, GoldenDump) {
    // Scoreboard visibility lives in Settings, not the store, yet the dump's second line reports
    // it.
    settings.setScoreboardIsVisible(true);
    SBStorage& s = *store;
    s.setHomeTeam("Eagles");
    s.setAwayTeam("Hawks");
    s.setHomeScore(3);
    s.setAwayScore(12);
    s.setHomeSetScore(1);
    s.setAwaySetScore(2);
    s.setAwayMatchScore(4);
    s.setOtherValue1(7);
    s.setPeriod(2);
    s.setColorHomeTeam("#C40202");
    s.setStyle(SBStyle::Logoboard);
    s.setScoreboardLocation(ScoreboardLocation::BottomRight);
    s.setUseHomeLogo(false);
    s.setNineBallBitmask(5);
    s.setHomeHasPossession(true);
    s.setGameClockTime(95.5);
    s.setGameClockCountsUp(true);
    BrandSettings two;
    two.setIsShown(true);
    two.setLocation(ScoreboardLocation::BottomCenter);
    two.setOpacity(0.5);
    two.setSquareSize(150);
    s.setBrandingTwo(two);

    // Booleans print as YES/NO, and clock and branding size values print with one decimal place.
    // team1Color is the away colour and team2Color the home one. Both branding records print in
    // full, each followed by a blank line. Any change in order or format fails this comparison.
    const QString expected =
        "---- SCOREBOARD VALUES ----\n"
        "scoreboardIsVisible: YES\n"
        "homeTeam: Eagles\n"
        "awayTeam: Hawks\n"
        "homeScore: 3\n"
        "awayScore: 12\n"
        "homeSetScore: 1\n"
        "awaySetScore: 2\n"
        "homeMatchScore: 0\n"
        "awayMatchScore: 4\n"
        "otherValue1: 7\n"
        "period: 2\n"
        "gameType: Game\n"
        "gameDescription: League Game\n"
        "team1Color: Blue\n"
        "team2Color: #C40202\n"
        "otherColor1: #06407B\n"
        "otherColor2: #FFFFFF\n"
        "\n\n"
        "scoreboardStyle: Logoboard\n"
        "scoreboardScaleFactor: 100\n"
        "location: Bottom Right\n"
        "margins: {20, 20, 20, 20}\n"
        "tennisScoring: NO\n"
        "scoreType: FOULS\n"
        "useAwayLogo: YES\n"
        "useHomeLogo: NO\n"
        "normalizeTeamFontSizes: NO\n"
        "nineBallBitmask: 5\n"
        "homeHasPossession: YES\n"
        "brandingIsShown: NO\n"
        "brandingMargins: {50, 50, 50, 50}\n"
        "brandingFrame: {{50, 50}, {200, 200}}\n"
        "brandingLocation: Top Left\n"
        "brandingOpacity: 0.8\n"
        "brandinbrandingSizegOpacity: 200.0\n"
        "brandingImageShowOnPause: NO\n"
        "brandingImageIsFullScreen: NO\n"
        "brandingUpdatedNeeded: NO\n"
        "\n"
        "brandingIsShown: YES\n"
        "brandingMargins: {50, 50, 50, 50}\n"
        "brandingFrame: {{50, 50}, {200, 200}}\n"
        "brandingLocation: Bottom Center\n"
        "brandingOpacity: 0.5\n"
        "brandinbrandingSizegOpacity: 150.0\n"
        "brandingImageShowOnPause: NO\n"
        "brandingImageIsFullScreen: NO\n"
        "brandingUpdatedNeeded: NO\n"
        "\n"
        "\n\n"
        "showGameClock: YES\n"
        "gameClockTime: 95.5\n"
        "gameClockResetTime: 600.0\n"
        "showGameClockControls: NO\n"
        "pauseGameClockOnRecordingPause: NO\n"
        "gameClockCountsUp: YES\n"
        "\n\n"
        "showShotClock: NO\n"
        "shotClockTime: 30.0\n"
        "shotClockResetTime: 30.0\n"
        "shotClockReset2Time: 20.0\n"
        "showShotClockControls: NO\n";
    EXPECT_EQ(s.storageString().toStdString(), expected.toStdString());
}

TEST_F(Fixture, StoredTextsAreCutToTheirKindsLimitOnSetAndOnLoad) {
    // A million-character text exceeds every limit, so each kind must come back cut to exactly its
    // limit in memory, in the file, and when loaded from a file the setter never saw.
    const QString huge = QString("W").repeated(1'000'000);
    const struct {
        const char* name;
        void (SBStorage::*set)(const QString&);
        const QString& (SBStorage::*get)() const;
        const char* key;
        qsizetype limit;
    } cases[] = {
        {"home team", &SBStorage::setHomeTeam, &SBStorage::homeTeam, "kPrefsHomeTeamKey", StoredText::kTeamName},
        {"away team", &SBStorage::setAwayTeam, &SBStorage::awayTeam, "kPrefsAwayTeamKey", StoredText::kTeamName},
        {"game type", &SBStorage::setGameType, &SBStorage::gameType, "kPrefsGameTypeKey", StoredText::kTitle},
        {"description", &SBStorage::setGameDescription, &SBStorage::gameDescription, "kPrefsGameDescriptionKey",
         StoredText::kDescription},
        {"score type", &SBStorage::setScoreType, &SBStorage::scoreType, "scoreTypeKey", StoredText::kTitle},
        {"team colour", &SBStorage::setColorHomeTeam, &SBStorage::colorHomeTeam, "Team2ColorKey", StoredText::kCode},
        {"margins", &SBStorage::setMargins, &SBStorage::margins, "SettingsScoreboardMarginsUIEdgeInsetsKey",
         StoredText::kCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (store.get()->*c.set)(huge);
        // Cutting keeps the start of the text, so the expected value is the first limit
        // characters.
        EXPECT_EQ((store.get()->*c.get)(), huge.left(c.limit));
        EXPECT_EQ(defaults->stringForKey(c.key).size(), c.limit);

        // A file written by hand (or by a version without limits) is cut on reading.
        EXPECT_EQ((launchWith({{c.key, huge}}).*c.get)(), huge.left(c.limit));
    }
    // A name within its limit is kept as it is.
    store->setHomeTeam("Eagles");
    EXPECT_EQ(launch().homeTeam(), "Eagles");
}

TEST_F(Fixture, PerStyleGameTypeIsCutLikeTheStoredOne) {
    const QString huge = QString("Inning ").repeated(10'000);
    // The per-style value goes in without setGameType, so loadScoreboardPrefs must apply the title
    // limit itself.
    store->saveScoreboardPrefs(huge, "gameType");
    store->loadScoreboardPrefs();
    EXPECT_EQ(store->gameType().size(), StoredText::kTitle);
}

// Whoever shows the record while it changes (the board editor) is told of every
// stored change, whoever made it; an observer that removes itself, or another,
// while it is told is not told again.
TEST_F(Fixture, ObserversAreToldOfEveryChangeUntilTheyGo) {
    const struct Change {
        const char* name;
        std::function<void(SBStorage&)> make;
    } changes[] = {
        {"a score", [](SBStorage& s) { s.setHomeScore(7); }},
        {"a team name", [](SBStorage& s) { s.setAwayTeam("LIONS"); }},
        {"a colour", [](SBStorage& s) { s.setColorHomeTeam("Blue"); }},
        {"a switch", [](SBStorage& s) { s.setUseAwayLogo(true); }},
        {"a clock time", [](SBStorage& s) { s.setGameClockTime(42.5); }},
        {"the style", [](SBStorage& s) { s.setStyle(SBStyle::Logoboard); }},
        {"the location", [](SBStorage& s) { s.setScoreboardLocation(ScoreboardLocation::TopLeft); }},
        {"a branding record", [](SBStorage& s) { s.setBrandingOne(s.brandingOne()); }},
        {"a swap of the logos", [](SBStorage& s) { s.swapTeamLogos(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        int told = 0;
        // addChangeObserver returns a token that removeChangeObserver takes back; the check allows
        // one change to notify more than once.
        const int token = store->addChangeObserver([&told] { ++told; });
        change.make(*store);
        EXPECT_GE(told, 1);
        store->removeChangeObserver(token);
        told = 0;
        // The same change after removal must not reach the callback.
        change.make(*store);
        EXPECT_EQ(told, 0) << "told after it went";
    }

    int first = 0, second = 0;
    // Captured by reference, so the first callback removes the second observer using the token
    // assigned after both are added.
    int secondToken = 0;
    const int firstToken = store->addChangeObserver([&] {
        ++first;
        store->removeChangeObserver(secondToken);  // goes before its turn
    });
    secondToken = store->addChangeObserver([&] { ++second; });
    // The observers are told in the order added: the first runs, removes the second, and the
    // second is then skipped in the same round.
    store->setHomeScore(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Removes the remaining observer so the store keeps no callback that refers to this test's
    // locals.
    store->removeChangeObserver(firstToken);
}
