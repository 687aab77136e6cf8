// The camera screen's rules around the settings: hidden entries by state,
// corrections of impossible format and resolution choices with the default
// bit rate that follows, the size text, zoom presets and the lock subtitle.
#include "app/Settings.h"
#include "app/SettingsSnapshot.h"
#include "platform/SecretStore.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"
#include "settings_screen/AccountListController.h"
#include "settings_screen/CameraSettingsDelegate.h"
#include "settings_screen/SettingsScreenController.h"
#include "support/RecordingAlertPresenter.h"
#include "app/TQAlert.h"

#include <QTemporaryDir>
#include <optional>
#include <gtest/gtest.h>

namespace {
using A = LiveStreamAccount;

// Builds a settings screen over a temporary defaults file and in-memory secrets, with a
// CameraSettingsDelegate as its delegate. Alerts and toasts land in `alerts`. Whether something
// records is the `recording` flag, which the tests flip to change what the delegate sees.
struct DelegateFixture : ::testing::Test {
    // Members are built in declaration order: the folder comes before the defaults file inside it,
    // the defaults and secrets before the Settings over them, and Settings before the account list
    // that takes it.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    MemorySecretStore secrets{true};
    // Both probes return fixed answers, so the results do not depend on anything the test does not
    // set.
    Settings settings{defaults, secrets, Settings::Probes{[] { return true; }, [] { return false; }}};
    AccountListController accounts{defaults, secrets, settings};
    SettingsScreenController screen{defaults, SettingsPages::bundleFolder()};
    RecordingAlertPresenter alerts;
    // Read by both screen actions set in SetUp. Setting it to true makes the delegate treat the
    // next check as happening during a recording.
    bool recording = false;
    // Held by pointer so a test can swap in a delegate built from its own actions, as the
    // editor-and-help test does.
    std::unique_ptr<CameraSettingsDelegate> delegate;

    void SetUp() override {
        // Installed before anything can raise an alert. TearDown removes it because the presenter
        // is a static that would otherwise keep pointing at this fixture's `alerts` after the
        // fixture is gone.
        TQAlert::setPresenter(&alerts);
        CameraSettingsDelegate::Screen actions;
        actions.isRecordingOrStreaming = [this] { return recording; };
        // The camera screen's answer: the recording's output changed, so the frame rates are checked.
        actions.applyClosedSettings = [this](const SettingsSnapshot&, bool) { return !recording; };
        // Takes the actions by value before `recording` changes. The lambdas capture `this`, so
        // later flips of the flag are still seen.
        delegate = std::make_unique<CameraSettingsDelegate>(defaults, settings, accounts, actions);
        screen.setDelegate(delegate.get());
        settings.setPreferences();
    }
    void TearDown() override { TQAlert::setPresenter(nullptr); }
    // Changes go through the screen controller so the delegate can react and correct them. The
    // tests call `defaults.set...` directly only to lay down the state before a change.
    void edit(const QString& key, const QVariant& value) { screen.userChanged(key, value); }
};
}  // namespace

// Each row stores a format and resolution, then changes one key. Example, first row: format 1 and
// resolution 0 stored, resolution 2 chosen. The format is forced to 0, the bit rate becomes "40",
// and one "Format Changed" toast appears. In the second row the chosen format stays and the
// resolution drops to 0 instead.
TEST_F(DelegateFixture, ImpossibleFormatAndResolutionChoicesAreCorrectedWithTheMatchingBitRate) {
    const struct {
        const char* name;
        int format, resolution;  // stored before
        const char* key;
        int chosen;
        int formatAfter, resolutionAfter;
        const char* rate;
        const char* toastTitle;  // null: none
    } cases[] = {
        {"4K while Most Compatible", 1, 0, "SettingsVideoResolutionKey", 2, 0, 2, "40", "Format Changed"},
        {"Most Compatible while 4K", 0, 2, "SettingsVideoFormatKey", 1, 1, 0, "16", "4K Video Not Supported"},
        {"720p at 60, High Efficiency", 0, 0, "SettingsVideoResolutionKey", 4, 0, 4, "9", nullptr},
        {"1080p at 60, Most Compatible", 1, 0, "SettingsVideoResolutionKey", 3, 1, 3, "24", nullptr},
    };
    for (const auto& c : cases) {
        // Cleared per row so the toast count below belongs to this row alone.
        alerts.clear();
        defaults.setInteger("SettingsVideoFormatKey", c.format);
        defaults.setInteger("SettingsVideoResolutionKey", c.resolution);
        edit(c.key, c.chosen);
        EXPECT_EQ(defaults.integerForKey("SettingsVideoFormatKey"), c.formatAfter) << c.name;
        EXPECT_EQ(defaults.integerForKey("SettingsVideoResolutionKey"), c.resolutionAfter) << c.name;
        EXPECT_EQ(defaults.stringForKey("SettingsVideoBitRateKey"), c.rate) << c.name;
        if (c.toastTitle) {
            ASSERT_EQ(alerts.toasts().size(), 1u) << c.name;
            EXPECT_EQ(alerts.toasts().front().title, c.toastTitle) << c.name;
            // Both correcting toasts stay up for 20 seconds.
            EXPECT_EQ(alerts.toasts().front().duration, 20.0) << c.name;
        } else {
            EXPECT_TRUE(alerts.toasts().empty()) << c.name;
        }
    }
}

// Same choice as the first row of the table before (resolution 2 under format 0). Without HEVC,
// the resolution falls back to 0 at rate "8" instead of the format changing.
TEST_F(DelegateFixture, FourKWithoutAnHevcEncoderFallsBackTo1080p) {
    settings.setDeviceSupportsHEVC(false);
    defaults.setInteger("SettingsVideoFormatKey", 0);
    edit("SettingsVideoResolutionKey", 2);
    EXPECT_EQ(defaults.integerForKey("SettingsVideoResolutionKey"), 0);
    EXPECT_EQ(defaults.stringForKey("SettingsVideoBitRateKey"), "8");
    ASSERT_EQ(alerts.toasts().size(), 1u);
    EXPECT_TRUE(alerts.toasts().front().message.startsWith("4K video is not supported on this device."));
}

// Rate and size text agree on megabits per second in decimal units: 8 × 3600 / 8 = 3600 MB, shown
// as "3.60 GB / hour". Likewise 2 gives 900 MB.
TEST_F(DelegateFixture, CustomOutputOffGoesBackTo1080pAtTheFormatsRate) {
    defaults.setInteger("SettingsVideoFormatKey", 0);
    defaults.setInteger("SettingsVideoResolutionKey", 3);
    edit("SettingsVideoCustomizeKey", false);
    EXPECT_EQ(defaults.integerForKey("SettingsVideoResolutionKey"), 0);
    EXPECT_EQ(defaults.stringForKey("SettingsVideoBitRateKey"), "8");
    EXPECT_EQ(defaults.stringForKey("SettingsVideoSizeKey"), "3.60 GB / hour");
    edit("SettingsVideoBitRateKey", "2");
    EXPECT_EQ(defaults.stringForKey("SettingsVideoSizeKey"), "900.00 MB / hour");
}

// Values arrive as text and are stored as doubles. Example: "12" is clamped down to 10, "0.3" up
// to 1, and "2.5" is kept.
TEST_F(DelegateFixture, ZoomPresetsAreKeptBetweenOneAndTen) {
    edit("SettingsZoomFactor2Key", "12");
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("SettingsZoomFactor2Key"), 10.0);
    edit("SettingsZoomFactor3Key", "0.3");
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("SettingsZoomFactor3Key"), 1.0);
    edit("SettingsZoomFactor4Key", "2.5");
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("SettingsZoomFactor4Key"), 2.5);
}

// With focus, white balance and exposure all off the subtitle reads "Auto Enabled". With white
// balance and exposure on and focus off it reads "AE/WB".
TEST_F(DelegateFixture, TheLockSubtitleNamesTheLocksThatAreOn) {
    defaults.setBool("SettingsCameraLockFocusKey", false);
    defaults.setBool("SettingsCameraLockWhiteBalanceKey", false);
    edit("SettingsCameraLockExposureKey", false);
    EXPECT_EQ(screen.subtitle("SettingsAutoLockKey"), "Auto Enabled");
    edit("SettingsCameraLockWhiteBalanceKey", true);
    edit("SettingsCameraLockExposureKey", true);
    EXPECT_EQ(screen.subtitle("SettingsAutoLockKey"), "AE/WB");
}

TEST_F(DelegateFixture, EntriesHideByState) {
    defaults.setBool("SettingsLiveStreamIsOnKey", false);
    defaults.setBool("SettingsVideoCustomizeKey", false);
    defaults.setBool("SettingsLiveStreamSaveToDiskKey", true);
    // prepare works out the hidden keys from what is stored; each later edit recomputes them.
    delegate->prepare(screen);
    EXPECT_TRUE(screen.hiddenKeys().contains("SettingsLiveStreamSetupKey"));
    EXPECT_TRUE(screen.hiddenKeys().contains("SettingsVideoResolutionKey"));
    edit("SettingsLiveStreamIsOnKey", true);
    EXPECT_FALSE(screen.hiddenKeys().contains("SettingsLiveStreamSetupKey"));
    // Saving to disk switched off takes the separate controls with it.
    edit("SettingsLiveStreamSaveToDiskKey", false);
    // Switching save-to-disk off also stores false for the separate controls, besides hiding them.
    EXPECT_FALSE(defaults.boolForKey("SettingsLiveStreamUseSeparateUX"));
    EXPECT_TRUE(screen.hiddenKeys().contains("SettingsLiveStreamUseSeparateUX"));
    // While recording, nothing that changes the recording can be touched.
    recording = true;
    // A change to an unrelated key, here only to make the delegate recompute the hidden keys now
    // that `recording` is true.
    edit("SettingsShowScoreboardKey", true);
    EXPECT_TRUE(screen.hiddenKeys().contains("SettingsLiveStreamIsOnKey"));
    EXPECT_TRUE(screen.hiddenKeys().contains("SettingsStabilizationIsOnKey"));
}

// Each row stores a resolution and the selected account's video quality whose rates differ,
// closes, and presses one answer. Example, first row: resolution 3 and quality 9, "30 FPS"
// pressed. The resolution becomes 0 and the quality stays 9. Pressing "60 FPS" instead keeps
// resolution 3 and moves the quality to 15.
TEST_F(DelegateFixture, ClosingWithMismatchedFrameRatesAsksWhichOneWins) {
    const struct { const char* name; int resolution; int quality; const char* pressed; int resolutionAfter; int qualityAfter; } cases[] = {
        {"keep the stream's 30", 3, 9, "30 FPS", 0, 9},
        {"keep the camera's 60", 3, 9, "60 FPS", 3, 15},
        {"keep the stream's 60", 0, 16, "60 FPS", 3, 16},
    };
    for (const auto& c : cases) {
        alerts.clear();
        defaults.setBool("SettingsLiveStreamIsOnKey", true);
        defaults.setInteger("SettingsVideoResolutionKey", c.resolution);
        // A single stored account, selected at index 0, so the quality checked below is the one
        // the stream would use.
        QVariantMap entry{{A::kNameKey, "Local"}, {A::kServiceTypeKey, 5}, {A::kVideoQualityKey, c.quality}};
        defaults.setObject(A::kAccountsKey, QVariantList{entry});
        defaults.setInteger(A::kSelectedKey, 0);
        // Closing runs the frame-rate check. The fixture's applyClosedSettings returns true while
        // `recording` is false.
        screen.done();
        ASSERT_TRUE(alerts.lastAlert()) << c.name;
        EXPECT_EQ(alerts.lastAlert()->title, "Framerates Must Match") << c.name;
        ASSERT_TRUE(alerts.press(alerts.alertCount() - 1, c.pressed)) << c.name;
        EXPECT_EQ(defaults.integerForKey("SettingsVideoResolutionKey"), c.resolutionAfter) << c.name;
        EXPECT_EQ(defaults.arrayForKey(A::kAccountsKey).value(0).toMap().value(A::kVideoQualityKey).toInt(),
                  c.qualityAfter) << c.name;
    }
    // Matching rates, or live streaming off: no question.
    alerts.clear();
    // The last row's account is still stored; only live streaming is turned off.
    defaults.setBool("SettingsLiveStreamIsOnKey", false);
    screen.done();
    EXPECT_FALSE(alerts.lastAlert());
}

// The settings' own way into the board editor and the help pages: each closes the
// settings first; the editor's entry goes with the board.
TEST_F(DelegateFixture, TheEditorAndHelpEntriesCloseTheSettingsAndOpenTheirScreens) {
    // Records the order of the screen's calls. Only these actions are set, so closing is not
    // exercised here.
    QStringList calls;
    CameraSettingsDelegate::Screen actions;
    actions.isRecordingOrStreaming = [] { return false; };
    actions.closeSettings = [&] { calls << "close"; };
    actions.showEditScoreboardSettings = [&] { calls << "editor"; };
    actions.displayHelpScreen = [&] { calls << "help"; };
    delegate = std::make_unique<CameraSettingsDelegate>(defaults, settings, accounts, actions);
    screen.setDelegate(delegate.get());

    QStringList buttons;
    // Only button entries on the root page are kept; other kinds are skipped.
    for (const SettingsEntry& entry : screen.entries("Root"))
        if (entry.kind == SettingsEntry::Kind::Button) buttons << entry.key;
    ASSERT_TRUE(buttons.contains("EditScoreboardSettings"));
    ASSERT_TRUE(buttons.contains("SettingsDisplayHelpKey"));

    screen.tapButton("EditScoreboardSettings");
    screen.tapButton("SettingsDisplayHelpKey");
    // Each tap closes the settings before opening its own screen.
    EXPECT_EQ(calls, (QStringList{"close", "editor", "close", "help"}));

    defaults.setBool("SettingsShowScoreboardKey", false);
    // After scoreboard is turned off, prepare must run again for the editor entry to hide.
    delegate->prepare(screen);
    EXPECT_TRUE(screen.hiddenKeys().contains("EditScoreboardSettings"));
}

// "Stream To" is chosen on the account set-up page: once an account is picked
// the page goes back one level, to the live-streaming page it was opened from.
TEST_F(DelegateFixture, PickingTheAccountToStreamToGoesBackOneLevel) {
    LiveStreamAccount club("Club TV");
    club.type = 3;
    club.setStreamLink("rtmp://127.0.0.1/live/");
    club.key = "club";
    club.addToLiveStreamAccounts(defaults, secrets);
    defaults.setInteger(A::kSelectedKey, 0);
    screen.openChild("LiveStreamSettings");
    screen.openChild("Account");
    ASSERT_EQ(screen.currentPage(), "Account");
    // The index is looked up by title, not assumed, because the list's titles come from the screen
    // controller.
    const int picked = static_cast<int>(screen.multiValueTitles(A::kSelectedKey).indexOf("Club TV"));
    ASSERT_GE(picked, 0);
    edit(A::kSelectedKey, picked);
    EXPECT_EQ(screen.currentPage(), "LiveStreamSettings");
    EXPECT_EQ(defaults.integerForKey(A::kSelectedKey), picked);
    // The picked account's type (3) is copied into the service type key along with the selection.
    EXPECT_EQ(defaults.integerForKey("LSServiceTypeKey"), 3);
}

// The settings follow each change as it is stored, so closing compares with
// what they were as the window opened: the frame rates are still checked once
// the user is done, however many changes were made.
TEST_F(DelegateFixture, ClosingComparesWithTheSettingsAsTheWindowOpened) {
    // Keeps the snapshot passed on closing, so it can be compared with the live settings
    // afterwards.
    std::optional<SettingsSnapshot> compared;
    CameraSettingsDelegate::Screen actions;
    actions.isRecordingOrStreaming = [] { return false; };
    actions.applyClosedSettings = [&](const SettingsSnapshot& opened, bool) {
        compared = opened;
        return false;
    };
    CameraSettingsDelegate own(defaults, settings, accounts, actions);
    screen.setDelegate(&own);
    // Stored before prepare, so the snapshot taken there holds resolution 0, which the test reads
    // as HD1080.
    defaults.setBool("SettingsVideoCustomizeKey", true);
    defaults.setInteger("SettingsVideoResolutionKey", 0);
    own.prepare(screen);
    // The live settings follow at once (HD720), while the snapshot still reports HD1080, the value
    // as the window opened.
    edit("SettingsVideoResolutionKey", 1);
    EXPECT_EQ(settings.videoResolutionType(), VideoResolutionType::HD720);
    screen.done();
    ASSERT_TRUE(compared);
    EXPECT_EQ(compared->resolution, VideoResolutionType::HD1080);
    screen.setDelegate(delegate.get());
}

// While something records or streams the window says which changes wait for
// the next recording or stream and which apply now (the Album, typed while
// recording, names the running recording); the notice goes with what caused it.
TEST_F(DelegateFixture, WhileSomethingRunsTheWindowSaysChangesApplyFromTheNext) {
    // Empty while nothing runs. activityDidChange puts the notice up and takes it down as
    // `recording` flips.
    delegate->prepare(screen);
    EXPECT_TRUE(screen.notice().isEmpty());
    recording = true;
    delegate->activityDidChange(screen);
    EXPECT_EQ(screen.notice(),
              "Live Streaming changes (account, saving, adaptive bit rate, event) apply from the next recording or "
              "stream; the video output cannot change until it ends. Other changes apply now: the Album and the "
              "Highlights Album name this recording as it is saved.");
    recording = false;
    delegate->activityDidChange(screen);
    EXPECT_TRUE(screen.notice().isEmpty());
    // Opened while recording: said from the start.
    recording = true;
    // prepare alone, without an activity change, already shows the notice when the window opens
    // during a recording.
    delegate->prepare(screen);
    EXPECT_FALSE(screen.notice().isEmpty());
}
