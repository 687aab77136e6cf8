// The settings the program itself writes back as a switch is clicked: each row
// clicks one switch in the Settings window left open beside the camera screen,
// with the real capture fed by the test pattern, live streaming on with its
// account and saving to disk, and a remote linked. What the program writes
// follows the click and never turns it back; the window shows what the store
// holds; a setting that hides something shows it again when switched off.
// Then Done: what the close applies keeps the choice.
#include "main_screen/FedCameraScreen.h"
#include "main_screen/FreshSingletons.h"

#include "main_screen/RemoteCommandHandler.h"
#include "settings_screen/SettingsDialog.h"
#include "settings_screen/SettingsHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {
// Named apart from the other tables compiled beside it.
namespace writtenBack {
using Stored = std::vector<std::pair<QString, QVariant>>;

struct SettingsWrittenBack;

struct Row {
    const char* name;
    Stored before;   // stored at the launch
    QString key;     // the switch clicked
    QVariant value;  // what the click stores
    Stored clicked;  // what the store holds once the program has taken its turns
    std::function<void(SettingsWrittenBack&)> shown;  // what the windows show then (and after Done)
    // What the store holds after Done, where it differs from `clicked` (no value: left unchecked).
    Stored afterDone;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// Fresh singletons first: the screen and its settings go before them.
struct SettingsWrittenBack : ::testing::TestWithParam<Row>, FreshSingletons, FedCameraScreen {
    std::unique_ptr<SettingsHost> host;

    SettingsWrittenBack() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) {}
    ~SettingsWrittenBack() override { host.reset(); }

    Settings& settings() { return Settings::getInstance(); }
    UserDefaults& defaults() { return settings().defaults(); }

    void launch(const Stored& before) {
        UserDefaults& d = defaults();
        storeQuietRecording(d, "Written Back Clips");
        d.setBool("SettingsLiveStreamIsOnKey", true);
        d.setBool("SettingsLiveStreamSaveToDiskKey", true);
        d.setBool("SettingsLiveStreamUseSeparateUX", false);
        // The standard output of this machine's encoder.
        d.setBool("SettingsVideoCustomizeKey", false);
        d.setInteger("SettingsVideoResolutionKey", 0);
        d.setInteger("SettingsVideoFormatKey", 0);
        d.setString("SettingsVideoBitRateKey", settings().deviceSupportsHEVC() ? "8" : "16");
        LiveStreamAccount account("Local");
        account.type = static_cast<int64_t>(LiveStreamServiceType::Other);
        account.setStreamLink("rtmp://127.0.0.1:1/live");
        account.key = "vardlo";
        account.addToLiveStreamAccounts(d, SecretStore::shared());
        for (const auto& [k, v] : before) d.setObject(k, v);
        settings().setPreferences();
        remote.connected = true;
        openScreen();
        ASSERT_FALSE(HasFatalFailure());
        screen->remoteCommands().vardloCentralDidConnectToPeripheral();
        host = std::make_unique<SettingsHost>(*screen, settings(), SecretStore::shared(), SBStorage::getInstance(),
                                              CameraSettingsDelegate::Screen{});
        host->show(view.get());
        settle();
    }
    // The program's queued work after a change: the screen's, the capture's, the window's.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            ASSERT_TRUE(play(2));
        }
    }
    SettingsDialog& dialog() { return *host->dialog(); }
    template <typename W>
    W* onPage(const QString& key) {
        return dialog().page()->findChild<W*>(key);
    }
    // A switch of the first page is clicked as the user clicks it; one of a
    // page further in is stored as its switch stores it.
    void click(const QString& key, const QVariant& value) {
        if (auto* box = onPage<QCheckBox>(key)) {
            ASSERT_NE(box->isChecked(), value.toBool()) << key.toStdString();
            box->click();
        } else {
            host->controller().userChanged(key, value);
        }
        settle();
    }
    void expectStored(const Stored& expected) {
        for (const auto& [k, v] : expected)
            EXPECT_EQ(defaults().objectForKey(k).toString(), v.toString()) << k.toStdString();
    }
};

void customOutputShown(SettingsWrittenBack& t) {
    auto* box = t.onPage<QCheckBox>("SettingsVideoCustomizeKey");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(t.onPage<QComboBox>("SettingsVideoResolutionKey"));
}

void controlsShown(SettingsWrittenBack& t) {
    EXPECT_FALSE(t.screen->sidebarControlsHidden());
    EXPECT_FALSE(t.screen->topbarControlsHidden());
    auto* box = t.onPage<QCheckBox>("HideControlsWhenConnectedToRemoteKey");
    if (box) {
        EXPECT_FALSE(box->isChecked());
    }
}

std::vector<Row> rows() {
    return {
        // The standard output chosen as custom stays custom while the user picks its values.
        {"CustomOutputOn", {}, "SettingsVideoCustomizeKey", true, {{"SettingsVideoCustomizeKey", true}},
         customOutputShown,
         // Done with nothing else chosen: the custom output equal to the standard one goes.
         {{"SettingsVideoCustomizeKey", false}}},
        {"CustomOutputOnThen720p", {}, "SettingsVideoCustomizeKey", true, {{"SettingsVideoCustomizeKey", true}},
         [](SettingsWrittenBack& t) {
             customOutputShown(t);
             t.host->controller().userChanged("SettingsVideoResolutionKey", 1);
             t.settle();
             t.expectStored({{"SettingsVideoCustomizeKey", true}, {"SettingsVideoResolutionKey", 1},
                             {"SettingsVideoBitRateKey", "6"}});
         },
         {{"SettingsVideoCustomizeKey", true}, {"SettingsVideoResolutionKey", 1}}},
        {"CustomOutputOff",
         {{"SettingsVideoCustomizeKey", true}, {"SettingsVideoResolutionKey", 1}, {"SettingsVideoBitRateKey", "6"}},
         "SettingsVideoCustomizeKey", false,
         {{"SettingsVideoCustomizeKey", false}, {"SettingsVideoResolutionKey", 0}, {"SettingsVideoBitRateKey", "8"},
          {"SettingsVideoSizeKey", "3.60 GB / hour"}},
         [](SettingsWrittenBack& t) { EXPECT_FALSE(t.onPage<QComboBox>("SettingsVideoResolutionKey")); }, {}},
        {"BitRate", {{"SettingsVideoCustomizeKey", true}}, "SettingsVideoBitRateKey", "12",
         {{"SettingsVideoCustomizeKey", true}, {"SettingsVideoBitRateKey", "12"}, {"SettingsVideoSizeKey", "5.40 GB / hour"}},
         {}, {}},
        {"MostCompatibleAt4K",
         {{"SettingsVideoCustomizeKey", true}, {"SettingsVideoResolutionKey", 2}, {"SettingsVideoBitRateKey", "40"}},
         "SettingsVideoFormatKey", 1,
         {{"SettingsVideoCustomizeKey", true}, {"SettingsVideoFormatKey", 1}, {"SettingsVideoResolutionKey", 0},
          {"SettingsVideoBitRateKey", "16"}},
         // Whether 1080p at 16 Mbit/s is the standard output is this machine's encoder's say.
         {}, {{"SettingsVideoCustomizeKey", QVariant()}}},
        // Corrected as this machine's encoder says (4K or not); the custom output stays.
        {"FourK", {{"SettingsVideoCustomizeKey", true}}, "SettingsVideoResolutionKey", 2,
         {{"SettingsVideoCustomizeKey", true}}, customOutputShown, {}},
        {"SaveStreamToDiskOff", {{"SettingsLiveStreamUseSeparateUX", true}}, "SettingsLiveStreamSaveToDiskKey", false,
         {{"SettingsLiveStreamSaveToDiskKey", false}, {"SettingsLiveStreamUseSeparateUX", false}}, {}, {}},
        {"SaveStreamToDiskOn", {{"SettingsLiveStreamSaveToDiskKey", false}}, "SettingsLiveStreamSaveToDiskKey", true,
         {{"SettingsLiveStreamSaveToDiskKey", true}, {"SettingsLiveStreamUseSeparateUX", true}}, {}, {}},
        {"ZoomPresetAboveTen", {{"SettingsShowZoomIndicatorKey", true}}, "SettingsZoomFactor3Key", 12.0,
         {{"SettingsZoomFactor3Key", 10.0}}, {}, {}},
        // Asked about; the answer the user gives is what stays.
        {"AlternateRecordingModeOn", {{"SettingsRecordingModeKey", false}}, "SettingsRecordingModeKey", true,
         {{"SettingsRecordingModeKey", true}},
         [](SettingsWrittenBack& t) {
             ASSERT_TRUE(t.alerts.lastAlert());
             ASSERT_EQ(t.alerts.lastAlert()->title, "Recording Mode");
             ASSERT_TRUE(t.alerts.press(t.alerts.alertCount() - 1, "Turn ON"));
             t.settle();
             t.expectStored({{"SettingsRecordingModeKey", true}});
         },
         {{"SettingsRecordingModeKey", true}}},
        {"AlternateRecordingModeNeverMind", {{"SettingsRecordingModeKey", false}}, "SettingsRecordingModeKey", true,
         {{"SettingsRecordingModeKey", true}},
         [](SettingsWrittenBack& t) {
             ASSERT_TRUE(t.alerts.lastAlert());
             ASSERT_EQ(t.alerts.lastAlert()->title, "Recording Mode");
             ASSERT_TRUE(t.alerts.press(t.alerts.alertCount() - 1, "Never Mind"));
             t.settle();
             t.expectStored({{"SettingsRecordingModeKey", false}});
             auto* box = t.onPage<QCheckBox>("SettingsRecordingModeKey");
             ASSERT_TRUE(box);
             EXPECT_FALSE(box->isChecked());
         },
         {{"SettingsRecordingModeKey", false}}},
        // Hidden by the linked remote, shown again as the setting goes off.
        {"HideControlsWithRemoteOff", {{"HideControlsWhenConnectedToRemoteKey", true}},
         "HideControlsWhenConnectedToRemoteKey", false, {{"HideControlsWhenConnectedToRemoteKey", false}},
         controlsShown, {}},
    };
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    return info.param.name;
}
}  // namespace writtenBack
using SettingsWrittenBack = writtenBack::SettingsWrittenBack;
}  // namespace

TEST_P(SettingsWrittenBack, WhatTheProgramWritesFollowsTheClick) {
    const writtenBack::Row& row = GetParam();
    launch(row.before);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(host->dialog() && host->dialog()->isVisible());
    if (row.key == "HideControlsWhenConnectedToRemoteKey") {
        // The linked remote hid them.
        ASSERT_TRUE(screen->sidebarControlsHidden());
    }
    click(row.key, row.value);
    ASSERT_FALSE(HasFatalFailure());
    {
        SCOPED_TRACE("clicked, the window left open");
        expectStored(row.clicked);
        if (row.shown) row.shown(*this);
    }
    dialog().finish();
    settle();
    {
        SCOPED_TRACE("after Done");
        writtenBack::Stored expected = row.clicked;
        for (const auto& [k, v] : row.afterDone) {
            auto same = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == k; });
            if (same == expected.end()) expected.emplace_back(k, v);
            else if (v.isValid()) same->second = v;
            else expected.erase(same);  // not the row's to say
        }
        expectStored(expected);
        if (row.shown && row.afterDone.empty()) row.shown(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsWrittenBack, ::testing::ValuesIn(writtenBack::rows()), writtenBack::rowName);
