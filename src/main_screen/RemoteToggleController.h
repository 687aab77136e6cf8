#pragma once
#include "main_screen/RemoteScreenPort.h"
#include "main_screen/ScreenButtonState.h"
#include "platform/LifetimeGuard.h"
#include "platform/Scheduler.h"
#include "remote/CBScoreboardCentralDelegate.h"

#include <functional>
#include <memory>
#include <vector>

class AlertPresenter;
class BleCentral;
class RemoteDeviceListPresenter;
class UserDefaults;
class VardloCentral;

// The camera screen's remote button: switches the link to the remote on (a
// new VardloCentral, which scans and lists the remotes in range) and off, and
// keeps the button's look and the "SettingsQuovantRemoteKey" switch with it.
// It is the link's delegate: it keeps the link's own state (selected while on
// or connected, the link object dropped once it disconnects, a toast when a
// connected remote is lost without being switched off) and passes every
// event on to the command handler. A lost link leaves the recording and the
// stream as they are.
//
// Thread: GUI thread. Owns the link object; the presenter, the command
// handler, the defaults, the alerts and the scheduler are not owned and must
// outlive it (the presenter and the handler may be cleared with nullptr).
class RemoteToggleController final : public CBScoreboardCentralDelegate, public RemoteScreenPort {
public:
    struct Services {
        // The radio of each switch-on.
        std::function<std::unique_ptr<BleCentral>()> makeCentral;
        // The desktop's form of the Bluetooth LE support test: an adapter is present.
        std::function<bool()> bluetoothLeIsSupported;
        std::function<bool()> isRecordingOrStreaming;
        std::function<void()> changed;      // the button's look changed
        std::function<void()> linkDropped;  // the link object went: switched off or lost
        std::function<void()> scheduleScreenDimming;  // the remote's dim command
        std::function<void()> receivedGoLiveCommandFromRemote;  // the video platform's event screen
    };

    static constexpr const char* kRemoteSwitchKey = "SettingsQuovantRemoteKey";
    static constexpr double kRemoteGoneToastSeconds = 6;

    RemoteToggleController(UserDefaults& defaults, AlertPresenter& alerts, Scheduler& scheduler, Services services);
    ~RemoteToggleController() override;
    RemoteToggleController(const RemoteToggleController&) = delete;
    RemoteToggleController& operator=(const RemoteToggleController&) = delete;

    // Where the device list is shown; none: the link cannot be switched on.
    void setDeviceListPresenter(RemoteDeviceListPresenter* parent) { m_parent = parent; }
    // Receives every link event after the button's own handling.
    void setCommandDelegate(CBScoreboardCentralDelegate* delegate) { m_commandDelegate = delegate; }

    // The button's action: the support test, the question while a connected
    // remote drives a recording or a stream, else the opposite of its state.
    void toggleBluetoothConnectToRemote();
    void turnQuovantRemoteOn(bool on);

    const ScreenButtonState& bluetoothButton() const { return m_button; }
    // The link object from switch-on until it disconnects; none while off.
    VardloCentral* centralManager() const { return m_central.get(); }
    // A remote is linked (its characteristics found), not merely looked for.
    bool isConnectedToRemote() const { return m_connected; }

    // CBScoreboardCentralDelegate
    void vardloCentralTextFromRemote(const QString& text) override;
    void vardloCentralRequestFromRemote(const QString& text) override;
    void vardloCentralDidConnectToPeripheral() override;
    void vardloCentralDidDisconnectFromPeripheral() override;
    void vardloCentralUserCanceledScan() override;
    void vardloCentralRadioUnavailable() override;

    // RemoteScreenPort: the command handler's steps for the button, the
    // dimming and the link object (the link's own events already did the
    // button and the drop, so those repeat harmlessly).
    void scheduleScreenDimming() override;
    void setBluetoothButtonSelected(bool selected) override { setSwitch(selected); }
    void dropCentral() override { retire(); }
    void receivedGoLiveCommandFromRemote() override;

    static QString disconnectTitle();
    static QString disconnectMessage();
    static QString remoteGoneTitle();
    static QString remoteGoneMessage();

private:
    void setSwitch(bool on);
    // Drops the link object on the next turn of the queue: it may be calling us.
    void retire();

    UserDefaults& m_defaults;
    AlertPresenter& m_alerts;
    Scheduler& m_scheduler;
    Services m_services;
    RemoteDeviceListPresenter* m_parent = nullptr;
    CBScoreboardCentralDelegate* m_commandDelegate = nullptr;
    std::unique_ptr<VardloCentral> m_central;
    std::vector<std::unique_ptr<VardloCentral>> m_retired;
    ScheduledTimer m_retireTimer;
    ScreenButtonState m_button;
    bool m_connected = false;
    bool m_switchingOff = false;  // a disconnect now was asked for: no "remote gone" toast
    LifetimeGuard m_guard;
};
