#include "app/AppDelegate.h"
#include "app/AppResources.h"
#include "app/Settings.h"
#include "platform/IdleInhibitor.h"
#include "platform/SecretStore.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <vector>

namespace {
Settings::Probes probes(bool hevc, bool ultraWide = false) {
    return Settings::Probes{[hevc] { return hevc; }, [ultraWide] { return ultraWide; }};
}

struct NoBackground : BackgroundTasks {
    TaskId beginBackgroundTask(std::function<void()>) override { return 1; }
    void endBackgroundTask(TaskId) override {}
    double backgroundTimeRemaining() const override { return std::numeric_limits<double>::max(); }
};
struct NoIdle : IdleInhibitor {
    void setIdleTimerDisabled(bool) override {}
    bool idleTimerDisabled() const override { return false; }
};

struct SettingsFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults = fresh();
    MemorySecretStore secrets;

    std::unique_ptr<UserDefaults> fresh() { return std::make_unique<UserDefaults>(QDir(dir.path()).filePath("d.json")); }
    // A new launch: new defaults object on the same file, with the shipped pages registered.
    void relaunch() {
        defaults = fresh();
        register_();
    }
    void register_() {
        ManualClock clock;
        ManualScheduler scheduler(clock);
        NoBackground tasks;
        NoIdle idle;
        AppDelegate delegate(*defaults, scheduler, tasks, idle);
        delegate.didFinishLaunching();
    }
};
}  // namespace

TEST_F(SettingsFixture, ShippedPagesRegisterEveryNonZeroBuiltInValue) {
    AppResources::ensureLoaded();
    for (const QString& page : SettingsPages::pageNames())
        EXPECT_FALSE(SettingsPages::specifiers(QDir(SettingsPages::bundleFolder()).filePath(page)).isEmpty() && page != "Account.plist")
            << page.toStdString();
    register_();
    const QVariantMap registered = defaults->registeredDefaults();
    int checked = 0;
    auto expectDefault = [&](const char* key, const QVariant& builtin) {
        const bool nonZero = builtin.typeId() == QMetaType::QString ? !builtin.toString().isEmpty()
                                                                     : UserDefaults::coerceDouble(builtin) != 0.0;
        if (!nonZero) return;
        ++checked;
        ASSERT_TRUE(registered.contains(key)) << key;
        if (builtin.typeId() == QMetaType::QString) EXPECT_EQ(registered.value(key).toString(), builtin.toString()) << key;
        else EXPECT_DOUBLE_EQ(UserDefaults::coerceDouble(registered.value(key)), UserDefaults::coerceDouble(builtin)) << key;
    };
#define CHECK(type, name, Name, key, builtin, persists) expectDefault(key, QVariant::fromValue(builtin));
#define CHECK_ENUM(type, name, Name, key, builtin, persists) expectDefault(key, static_cast<int>(builtin));
#define CHECK_U(name, Name, key, builtin, persists) expectDefault(key, builtin);
    VARDLO_SETTINGS_FIELDS(CHECK, CHECK_ENUM, CHECK_U)
#undef CHECK
#undef CHECK_ENUM
#undef CHECK_U
    EXPECT_GT(checked, 20);
    EXPECT_EQ(registered.value("SettingsVideoSizeKey").toString(), "3.6 GB / hour");
    EXPECT_EQ(registered.value("UserAgent").toString(), QString::fromLatin1(AppDelegate::kDefaultUserAgent));
}

TEST_F(SettingsFixture, RegistrationRules) {
    QTemporaryDir bundle;
    auto page = [&](const QString& name, const QByteArray& items) {
        QFile f(QDir(bundle.path()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("<plist><dict><key>PreferenceSpecifiers</key><array>" + items + "</array></dict></plist>");
    };
    page("Root.plist", "<dict><key>Key</key><string>A</string><key>DefaultValue</key><integer>1</integer></dict>"
                       "<dict><key>Key</key><string>SettingsVideoSizeKey</string><key>DefaultValue</key><string>page</string></dict>"
                       "<dict><key>Key</key><string>NoDefault</string></dict>"
                       "<dict><key>DefaultValue</key><string>no key</string></dict>");
    page("CameraLockSettings.plist", "<dict><key>Key</key><string>A</string><key>DefaultValue</key><integer>2</integer></dict>");
    page("ScoreSharing.plist", "<plist>broken");
    defaults->setString("LSFacebookUserAgentKey", "Agent/1.0");
    defaults->setInteger("Stored", 7);
    ManualClock clock;
    ManualScheduler scheduler(clock);
    NoBackground tasks;
    NoIdle idle;
    AppDelegate(*defaults, scheduler, tasks, idle).populateRegistrationDomain(bundle.path());
    const QVariantMap r = defaults->registeredDefaults();
    EXPECT_EQ(r.value("A").toInt(), 2);  // the later page wins
    EXPECT_EQ(r.value("SettingsVideoSizeKey").toString(), "3.6 GB / hour");  // forced over the page
    EXPECT_FALSE(r.contains("NoDefault"));
    EXPECT_EQ(r.value("UserAgent").toString(), "Agent/1.0");
    defaults->registerDefaults({{"Stored", 1}});
    EXPECT_EQ(defaults->integerForKey("Stored"), 7);  // stored beats registered
}

TEST_F(SettingsFixture, PersistingSettersSurviveALoadMemoryOnlySettersDoNot) {
    register_();
    Settings settings(*defaults, secrets, probes(true));
    settings.setPreferences();
    settings.setAudioIsMuted(true);           // memory only
    settings.setLiveStreamEnabled(true);      // writes at once
    settings.setHighlightsClipDuration2(45);  // memory only
    settings.setShowBrandingOnPause(3);       // writes at once
    settings.setPreferences();
    EXPECT_FALSE(settings.audioIsMuted());
    EXPECT_TRUE(settings.liveStreamEnabled());
    EXPECT_EQ(settings.highlightsClipDuration2(), 10);
    EXPECT_EQ(settings.showBrandingOnPause(), 3);
    EXPECT_FALSE(settings.tapToFocus());
}

TEST_F(SettingsFixture, UnsignedSettersClampAtZero) {
    Settings settings(*defaults, secrets, probes(true));
    settings.setCountForReviewCheck(-1);
    EXPECT_EQ(settings.countForReviewCheck(), 0);
    EXPECT_EQ(defaults->integerForKey("SettingsCountForReviewCheck"), 0);
}

TEST_F(SettingsFixture, BitRateRule) {
    struct Case { QVariant stored; float expected; bool rewritten; };
    const Case cases[] = {{QVariant(), 8.0f, true}, {0.0, 8.0f, true}, {-3.0, 8.0f, true},
                          {QString("abc"), 8.0f, true}, {12.5, 12.5f, false}, {QString("20"), 20.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        defaults->removeObject("SettingsVideoSizeKey");
        defaults->setObject("SettingsVideoBitRateKey", c.stored);
        Settings settings(*defaults, secrets, probes(true));
        settings.setPreferences();
        EXPECT_FLOAT_EQ(settings.videoBitRate(), c.expected);
        EXPECT_EQ(defaults->hasPersistentObjectForKey("SettingsVideoSizeKey"), c.rewritten);
        if (c.rewritten) {
            EXPECT_EQ(defaults->stringForKey("SettingsVideoSizeKey"), "3.6 GB / hour");
            EXPECT_DOUBLE_EQ(defaults->doubleForKey("SettingsVideoBitRateKey"), 8.0);
        }
    }
}

TEST_F(SettingsFixture, ZoomPresetsAreWrittenOnceAndDependOnTheLens) {
    { Settings first(*defaults, secrets, probes(false, true)); }
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("SettingsZoomFactor1Key"), 0.5);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("SettingsZoomFactor2Key"), 1.0);
    EXPECT_TRUE(defaults->boolForKey("SettingsZoomFactorsHaveBeenSet"));
    defaults->setDouble("SettingsZoomFactor1Key", 1.25);
    Settings later(*defaults, secrets, probes(false, false));
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("SettingsZoomFactor1Key"), 1.25);
    later.setPreferences();
    EXPECT_DOUBLE_EQ(later.zoomFactor1(), 1.25);
}

TEST_F(SettingsFixture, WithoutHevcTheFormatIsChoiceNotSupported) {
    defaults->setInteger("SettingsVideoFormatKey", 0);
    Settings settings(*defaults, secrets, probes(false));
    EXPECT_EQ(settings.videoFormatType(), VideoFormatType::ChoiceNotSupported);
    EXPECT_EQ(defaults->integerForKey("SettingsVideoFormatKey"), 2);
    EXPECT_FALSE(defaults->boolForKey("SettingsDeviceSupportsHEVCKey"));
    settings.setPreferences();
    EXPECT_EQ(settings.videoFormatType(), VideoFormatType::ChoiceNotSupported);
}

// Format 2 is a machine's without HEVC. Found on a machine with it (stored
// before it had an encoder, or chosen from an older Format list), it is the
// H.264 of "Most Compatible" it always recorded, and stored so: the Format
// row, hidden while the format is 2, offers its choices again.
TEST_F(SettingsFixture, WithHevcTheFormatOfAMachineWithoutBecomesMostCompatible) {
    const struct {
        const char* name;
        bool storedBeforeCreation;  // else written while the store runs
    } cases[] = {{"found at creation", true}, {"written later", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        relaunch();
        defaults->setInteger("SettingsVideoFormatKey", c.storedBeforeCreation ? 2 : 0);
        Settings settings(*defaults, secrets, probes(true));
        settings.setPreferences();
        if (!c.storedBeforeCreation) defaults->setInteger("SettingsVideoFormatKey", 2);
        EXPECT_EQ(settings.videoFormatType(), VideoFormatType::MostCompatible);
        EXPECT_EQ(defaults->integerForKey("SettingsVideoFormatKey"), 1);
        settings.setPreferences();
        EXPECT_EQ(settings.videoFormatType(), VideoFormatType::MostCompatible);
    }
    // The two choices of such a machine are kept as they are.
    for (const int64_t format : {0, 1}) {
        defaults->setInteger("SettingsVideoFormatKey", format);
        Settings settings(*defaults, secrets, probes(true));
        settings.setPreferences();
        EXPECT_EQ(static_cast<int64_t>(settings.videoFormatType()), format);
        EXPECT_EQ(defaults->integerForKey("SettingsVideoFormatKey"), format);
    }
}

TEST_F(SettingsFixture, StoredEnumOutOfRangeReadsAsTheDefault) {
    register_();
    defaults->setInteger("SettingsLiveStreamAdaptiveBitrateKey", 9);
    defaults->setInteger("SettingsVideoResolutionKey", -1);
    defaults->setInteger("PhotoButtonLongPressKey", 77);
    Settings settings(*defaults, secrets, probes(true));
    settings.setPreferences();
    EXPECT_EQ(settings.liveStreamAdaptiveBitrate(), TQAdaptiveBitrateMode::Logarithmic);
    EXPECT_EQ(settings.videoResolutionType(), VideoResolutionType::HD1080);
    EXPECT_EQ(settings.photoButtonLongPress(), GestureOption::GestureOptionShareScore);
}

TEST_F(SettingsFixture, CreationWritesResolutionAndReviewKeysOnce) {
    Settings settings(*defaults, secrets, probes(true));
    EXPECT_EQ(defaults->integerForKey("SettingsVideoResolutionKey"), 0);
    EXPECT_EQ(defaults->stringForKey("SettingsLastVersionPromptedForReview"), "Not Reviewed");
    EXPECT_TRUE(defaults->hasPersistentObjectForKey("SettingsCountForReviewCheck"));
    // A store that is created but not loaded holds its built-in values.
    EXPECT_EQ(settings.liveStreamAdaptiveBitrate(), TQAdaptiveBitrateMode::Logarithmic);
    EXPECT_EQ(settings.highlightsClipDuration2(), 10);
}

TEST_F(SettingsFixture, SelectedAccount) {
    // Empty list: "Default" is created, stored and selected.
    LiveStreamAccount first = LiveStreamAccount::selectedAccount(*defaults, secrets);
    EXPECT_EQ(first.name, "Default");
    ASSERT_EQ(defaults->arrayForKey("LSAccounts").size(), 1);
    EXPECT_EQ(defaults->integerForKey("LSSelectedServiceKey"), 0);

    LiveStreamAccount second("Gym");
    second.key = "secret-key";
    second.addToLiveStreamAccounts(*defaults, secrets);
    EXPECT_EQ(LiveStreamAccount::selectedAccount(*defaults, secrets).name, "Gym");
    EXPECT_EQ(LiveStreamAccount::selectedAccount(*defaults, secrets).key, "secret-key");
    // No keyring keeps the key past this run: the defaults file does.
    EXPECT_TRUE(QString::fromUtf8(QJsonDocument::fromVariant(defaults->persistentDomain()).toJson()).contains("secret-key"));

    for (int64_t bad : {int64_t(5), int64_t(-1)}) {
        defaults->setInteger("LSSelectedServiceKey", bad);
        EXPECT_EQ(LiveStreamAccount::selectedAccount(*defaults, secrets).name, "Default");
        EXPECT_EQ(defaults->integerForKey("LSSelectedServiceKey"), 0);
    }
    Settings settings(*defaults, secrets, probes(true));
    settings.setPreferences();
    EXPECT_EQ(settings.liveStreamAccount().name, "Default");
}

TEST_F(SettingsFixture, ClearTextStreamKeysMoveIntoAKeyringThatKeepsThem) {
    MemorySecretStore keyring(true);
    defaults->setObject("SettingsLiveStreamKeysKey", QVariantMap{{"1", "abc-123"}, {"3", ""}, {"9", "ignored"}});
    Settings settings(*defaults, keyring, probes(true));
    settings.setPreferences();
    EXPECT_EQ(settings.liveStreamKeys().value("1").toString(), "abc-123");
    EXPECT_EQ(settings.liveStreamKeys().size(), 6);
    EXPECT_FALSE(defaults->hasPersistentObjectForKey("SettingsLiveStreamKeysKey"));
    EXPECT_EQ(UserDefaults(defaults->filePath()).stringForKey("SettingsLiveStreamKeysKey"), "");
    settings.mutableLiveStreamKeys()["4"] = "fb-key";
    settings.saveLiveStreamKeys();
    EXPECT_FALSE(defaults->hasPersistentObjectForKey("SettingsLiveStreamKeysKey"));
    Settings again(*defaults, keyring, probes(true));
    again.setPreferences();
    EXPECT_EQ(again.liveStreamKeys().value("4").toString(), "fb-key");
    EXPECT_TRUE(defaults->dictionaryForKey("SettingsLiveStreamLinksKey").value("1").toString().endsWith("/live2/"));
}

TEST_F(SettingsFixture, WithoutAKeyringStreamKeysStayInTheDefaultsFile) {
    defaults->setObject("SettingsLiveStreamKeysKey", QVariantMap{{"1", "abc-123"}, {"3", ""}, {"9", "ignored"}});
    {
        MemorySecretStore thisRunOnly;
        Settings settings(*defaults, thisRunOnly, probes(true));
        settings.setPreferences();
        EXPECT_EQ(settings.liveStreamKeys().value("1").toString(), "abc-123");
        EXPECT_EQ(UserDefaults(defaults->filePath()).dictionaryForKey("SettingsLiveStreamKeysKey"),
                  (QVariantMap{{"1", "abc-123"}}));
        settings.mutableLiveStreamKeys()["4"] = "fb-key";
        settings.saveLiveStreamKeys();
    }
    // Quit and start again: the memory store is gone, the file is not.
    relaunch();
    MemorySecretStore nextRun;
    Settings again(*defaults, nextRun, probes(true));
    again.setPreferences();
    EXPECT_EQ(again.liveStreamKeys().value("1").toString(), "abc-123");
    EXPECT_EQ(again.liveStreamKeys().value("4").toString(), "fb-key");

    // A key the user clears leaves the file too.
    again.mutableLiveStreamKeys()["1"] = "";
    again.mutableLiveStreamKeys()["4"] = "";
    again.saveLiveStreamKeys();
    EXPECT_FALSE(UserDefaults(defaults->filePath()).hasPersistentObjectForKey("SettingsLiveStreamKeysKey"));
}

// The program acts on what is stored at the moment it acts: each property
// takes its key's value as the key is written, whoever writes it, with no
// reload in between; the others keep what they hold, memory-only values too.
TEST_F(SettingsFixture, EachPropertyFollowsItsKeyAsItIsWritten) {
    register_();
    Settings settings(*defaults, secrets, probes(true));
    settings.setPreferences();
    LiveStreamAccount gym("Gym");
    gym.addToLiveStreamAccounts(*defaults, secrets);
    LiveStreamAccount("Hall").addToLiveStreamAccounts(*defaults, secrets);
    settings.setAudioIsMuted(true);  // memory only: no write of another key undoes it
    struct Row {
        const char* name;
        QString key;
        QVariant written;
        std::function<bool(const Settings&)> follows;
    };
    const std::vector<Row> rows{
        {"save stream to disk", "SettingsLiveStreamSaveToDiskKey", true,
         [](const Settings& s) { return s.liveStreamSaveToDisk(); }},
        {"live streaming off", "SettingsLiveStreamIsOnKey", false, [](const Settings& s) { return !s.liveStreamEnabled(); }},
        {"separate live controls", "SettingsLiveStreamUseSeparateUX", false,
         [](const Settings& s) { return !s.liveStreamUseSeparateUX(); }},
        {"alternative recording", "SettingsRecordingModeKey", true,
         [](const Settings& s) { return s.alternativeRecordingIsOn(); }},
        {"pause-free version", "SettingsRecordingModeOptionKey", 1,
         [](const Settings& s) { return s.altRecordingModeOption() == AltRecordingModeOption(1); }},
        {"mute audio on pause", "SettingsMuteAudioOnPauseKey", true, [](const Settings& s) { return s.muteAudioOnPause(); }},
        {"highlights save after", "SettingsHighlightsModeKey", 2,
         [](const Settings& s) { return s.highlightsMode() == HighlightsMode(2); }},
        {"highlights out of range", "SettingsHighlightsModeKey", 9,
         [](const Settings& s) { return s.highlightsMode() == HighlightsMode::Off; }},
        {"confirm stop off", "ShowStopConfirmationKey", false, [](const Settings& s) { return !s.showStopConfirmation(); }},
        {"album renamed", "SettingsAlbumName", "Finals", [](const Settings& s) { return s.libraryAlbumName() == "Finals"; }},
        {"highlights album renamed", "SettingsHighlightsAlbumName", "Finals Clips",
         [](const Settings& s) { return s.highlightsAlbumName() == "Finals Clips"; }},
        {"custom output", "SettingsVideoCustomizeKey", true,
         [](const Settings& s) { return s.customizeVideoOutputSettings(); }},
        {"resolution 720p", "SettingsVideoResolutionKey", 1,
         [](const Settings& s) { return s.videoResolutionType() == VideoResolutionType(1); }},
        {"bit rate", "SettingsVideoBitRateKey", "12", [](const Settings& s) { return s.videoBitRate() == 12.0f; }},
        {"bit rate of none keeps the rule", "SettingsVideoBitRateKey", "0",
         [](const Settings& s) { return s.videoBitRate() == 8.0f; }},
        {"branding on pause", "SettingsShowBrandingOnPauseKey", 1,
         [](const Settings& s) { return s.showBrandingOnPause() == 1; }},
        {"branding on pause past both", "SettingsShowBrandingOnPauseKey", 7,
         [](const Settings& s) { return s.showBrandingOnPause() == 3; }},
        {"selected account", "LSSelectedServiceKey", 1,
         [](const Settings& s) { return s.liveStreamAccount().name == "Gym"; }},
    };
    for (const Row& row : rows) {
        defaults->setObject(row.key, row.written);
        EXPECT_TRUE(row.follows(settings)) << row.name;
        EXPECT_TRUE(settings.audioIsMuted()) << row.name;
    }
    // Another store's write is not this one's.
    UserDefaults other(QDir(dir.path()).filePath("other.json"));
    other.setString("SettingsAlbumName", "Elsewhere");
    EXPECT_EQ(settings.libraryAlbumName(), "Finals");
}
