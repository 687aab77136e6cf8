#pragma once
// The camera screen with its remote button over the remote link's scripted
// radio (tests/remote's FakeBleCentral): the real VardloCentral, a device
// list that is only recorded, a manual clock.
#include "MainScreenFakes.h"
#include "main_screen/RemoteToggleController.h"
#include "main_screen/ScreenDimmer.h"
#include "remote/FakeBleCentral.h"
#include "remote/RemoteLinkFixtures.h"
#include "remote/RemoteLinkUuids.h"
#include "remote/VardloCentral.h"

// The camera screen's port whose link switch is the real remote button, and
// which records what the screen sends.
struct SwitchingRemote final : MainScreenRemote {
    RemoteToggleController* toggle = nullptr;
    QStringList statuses;  // "code:value"
    bool isConnectedToRemote() const override { return toggle && toggle->isConnectedToRemote(); }
    void sendStatus(int64_t code, int64_t value) override { statuses << QStringLiteral("%1:%2").arg(code).arg(value); }
    void turnQuovantRemoteOn(bool on) override {
        if (toggle) toggle->turnQuovantRemoteOn(on);
    }
};

struct RemoteToggleFixture : ScreenFixture {
    static inline const QString kRemote = QStringLiteral("AA:BB:CC:DD:EE:01");

    RecordingListPresenter deviceList;
    SwitchingRemote port;
    FakeBleCentral* radio = nullptr;  // owned by the link object
    int radiosMade = 0;
    bool adapterPresent = true;

    MainViewController::Services services() {
        MainViewController::Services s = ScreenFixture::services();
        s.remote = &port;
        s.makeRemoteCentral = [this]() -> std::unique_ptr<BleCentral> {
            auto made = std::make_unique<FakeBleCentral>();
            radio = made.get();
            ++radiosMade;
            return made;
        };
        s.bluetoothLeIsSupported = [this] { return adapterPresent; };
        return s;
    }

    MainViewController& launch() {
        controller = std::make_unique<MainViewController>(settings, sb, secrets, ui, scheduler, services());
        controller->viewDidLoad();
        scheduler.advance(0);
        toggle().setDeviceListPresenter(&deviceList);
        port.toggle = &toggle();
        return *controller;
    }

    RemoteToggleController& toggle() { return controller->remoteToggle(); }
    VardloCentral* central() { return toggle().centralManager(); }
    bool switchStored() const { return defaults.boolForKey(RemoteToggleController::kRemoteSwitchKey); }

    // The button pressed with the radio on: the link scans and shows its list.
    void switchOn() {
        controller->toggleRemote();
        ASSERT_NE(radio, nullptr);
        radio->reportState();
    }

    // From the list to a remote linked with its five characteristics.
    void linkRemote() {
        switchOn();
        for (int i = 0; i < 6; ++i) radio->advertise(kRemote);
        ASSERT_EQ(central()->devices().size(), 1u);
        central()->deviceVC()->selectRow(0);
        radio->delegate()->bleCentralDidPair(kRemote, {});
        radio->reportConnected(kRemote);
        radio->delegate()->bleCentralDidDiscoverServices(kRemote, {RemoteLinkUuids::service()}, {});
        radio->characteristics = RemoteLinkUuids::characteristics();
        radio->delegate()->bleCentralDidDiscoverCharacteristics(kRemote, RemoteLinkUuids::service(),
                                                                RemoteLinkUuids::characteristics(), {});
        radio->reportNotifying(kRemote, RemoteLinkUuids::remoteText(), true);
        radio->reportNotifying(kRemote, RemoteLinkUuids::remoteRequest(), true);
        ASSERT_TRUE(toggle().isConnectedToRemote());
    }

    // The remote goes out of range (or is switched off on its side).
    void loseRemote() {
        radio->reportDisconnected(kRemote, QStringLiteral("Connection timed out"));
        radio = nullptr;  // the link object, and its radio, go
        scheduler.advance(0);
    }

    void enableDimming(bool on) {
        defaults.setBool("SettingsDimDisplayWhenConnectedToRemoteKey", on);
        settings.setPreferences();
    }

    int toastsTitled(const QString& title) const {
        int n = 0;
        for (const ToastRequest& t : alerts.toasts()) n += t.title == title ? 1 : 0;
        return n;
    }
};
