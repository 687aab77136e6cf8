#pragma once
// The camera screen's remote side over a linked scripted radio, the real
// settings and board store in a temporary folder, a battery the test sets and
// a manual clock.
#include "FakeBatterySource.h"
#include "ScriptedRemoteRadio.h"
#include "app/AppResources.h"
#include "app/Settings.h"
#include "main_screen/MainScreenRemoteLink.h"
#include "main_screen/RemoteReportSource.h"
#include "main_screen/UIEngine.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/SecretStore.h"
#include "platform/SettingsPages.h"
#include "platform/UserDefaults.h"
#include "scoreboard/SBStorage.h"
#include "support/RecordingAlertPresenter.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

// The camera screen as the reports read it, set by the test.
struct FakeReportSource final : RemoteReportSource {
    bool live = false;
    bool recording = false;
    double duration = 0;
    uint64_t mask = 9;
    ScoreboardBase* board = nullptr;
    double scale = 1.0;
    QImage picture;
    int pictureRequests = 0;

    bool liveStreamingIsActive() const override { return live; }
    bool videoRecordingIsActive() const override { return recording; }
    double movieWriterDuration() const override { return duration; }
    uint64_t liveStreamStatusMask() const override { return mask; }
    ScoreboardBase* scoreboard() const override { return board; }
    double currentScale() const override { return scale; }
    QImage imageFromVideo() override {
        ++pictureRequests;
        return picture;
    }
};

struct RemoteLinkFixture : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    SBStorage sb{defaults, settings};
    NotificationCenter center;
    FakeBatterySource battery;
    UIEngine ui{center, &battery};
    ManualClock clock;
    ManualScheduler scheduler{clock};
    RecordingAlertPresenter alerts;
    NoDeviceList deviceList;
    FakeReportSource screen;
    MainScreenRemoteLink link{settings, sb, ui, scheduler, &battery};
    std::unique_ptr<VardloCentral> central;  // the link object, while switched on
    ScriptedRemoteRadio* radio = nullptr;    // owned by the central

    RemoteLinkFixture() {
        // The settings pages' defaults, registered as at launch.
        AppResources::ensureLoaded();
        QVariantMap registered;
        for (const QString& page : SettingsPages::pageNames())
            SettingsPages::loadDefaults(registered, QDir(SettingsPages::bundleFolder()).filePath(page));
        defaults.registerDefaults(registered);
        settings.setPreferences();
        link.setReportSource(&screen);
        link.setCentralManagerSource([this] { return central.get(); });
    }

    // The remote linked and announced to the camera screen; nothing written yet.
    void connectRemote() {
        ScriptedLink made(deviceList, alerts, scheduler);
        radio = made.radio;
        central = std::move(made.central);
        link.remoteDidConnect();
        radio->clear();
    }
    // The link goes down and its object with it, as the remote switch does.
    void disconnectRemote() {
        link.remoteDidDisconnect();
        central.reset();
        radio = nullptr;
    }
    // What the remote received so far, in order, one "status ..." or
    // "response ..." per write, joined by " | " for readable failures.
    std::string heard() const { return radio->received().join(" | ").toStdString(); }
    static std::string joined(const QStringList& texts) { return texts.join(" | ").toStdString(); }

    void setBattery(double level, BatteryState state) {
        BatteryStatus status;
        status.present = true;
        status.level = level;
        status.state = state;
        battery.set(status);
    }
};
