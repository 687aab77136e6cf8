/*
 * Drives the remote button on the camera's top bar and owns the Bluetooth link object to the
 * remote. toggleBluetoothConnectToRemote handles a press, asking first when a connected link would
 * be cut during recording or streaming, and turnQuovantRemoteOn creates or ends a VardloCentral;
 * the button and a stored switch flag follow through setSwitch. As the link object's delegate it
 * forwards text, requests and link reports to the command delegate, and it tracks whether a
 * peripheral is connected and whether the user asked for the disconnect. Dropped link objects are
 * detached, closed and freed later on a zero-delay scheduled callback.
 */
#include "main_screen/RemoteToggleController.h"

#include "app/TQAlert.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "remote/BleCentral.h"
#include "remote/RemoteLog.h"
#include "remote/VardloCentral.h"

#include <QCoreApplication>
#include <utility>

namespace {
// Every string below is looked up under this one translation context.
QString tr(const char* text) { return QCoreApplication::translate("RemoteToggleController", text); }
}  // namespace

RemoteToggleController::RemoteToggleController(UserDefaults& defaults, AlertPresenter& alerts, Scheduler& scheduler,
                                               Services services)
    : m_defaults(defaults), m_alerts(alerts), m_scheduler(scheduler), m_services(std::move(services)) {
    m_button.image = QStringLiteral("Topbar-Remote");
    m_button.selectedImage = QStringLiteral("Topbar-RemoteOn");
}

// The guard wrapping the alert answer is revoked and the retire timer reset before any link object
// goes, and the live one is detached from this delegate before it is freed.
RemoteToggleController::~RemoteToggleController() {
    m_guard.revoke();
    m_retireTimer.reset();
    if (m_central) m_central->setDelegate(nullptr);
    m_central.reset();
    m_retired.clear();
}

QString RemoteToggleController::disconnectTitle() { return tr("Disconnect from Remote?"); }
QString RemoteToggleController::disconnectMessage() {
    return tr("You are connected to a remote. Are you sure you want to disconnect?");
}
QString RemoteToggleController::remoteGoneTitle() { return tr("Remote Disconnected"); }
QString RemoteToggleController::remoteGoneMessage() {
    return tr("The remote is no longer connected. Recording and live streaming go on; use the remote button to "
              "connect again.");
}

void RemoteToggleController::toggleBluetoothConnectToRemote() {
    // A missing support check counts as supported; only a check that answers false shows the
    // not-available alert.
    if (m_services.bluetoothLeIsSupported && !m_services.bluetoothLeIsSupported()) {
        TQAlert::displayAlert(VardloCentral::notAvailableTitle(), VardloCentral::notAvailableMessage());
        return;
    }
    // A missing check counts as nothing running.
    const bool running = m_services.isRecordingOrStreaming && m_services.isRecordingOrStreaming();
    // Only a connected link during recording or streaming asks first; otherwise the press flips
    // the switch at once.
    if (running && m_connected) {
        TQAlert::display(disconnectTitle(), disconnectMessage(), tr("YES"), tr("Never Mind"),
                         m_guard.wrap([this](bool yes) {
                             // Yes means off; a remote that went while asking is already off.
                             if (yes && m_central) turnQuovantRemoteOn(false);
                         }));
        return;
    }
    // On when the button is not selected, off when it is.
    turnQuovantRemoteOn(!m_button.selected);
}

void RemoteToggleController::turnQuovantRemoteOn(bool on) {
    if (on) {
        // The switch goes back off, which also stores false.
        if (!m_parent || !m_services.makeCentral) {
            Log::warning(kRemoteLog, QStringLiteral("The remote link cannot be switched on: no device list to show"));
            setSwitch(false);
            return;
        }
        // Any earlier link object goes first, so its radio lets go of what the
        // new one takes; the new one scans once its radio reports itself on.
        retire();
        // A new link starts as not connected and with no switch-off asked for.
        m_connected = false;
        m_switchingOff = false;
        std::unique_ptr<BleCentral> radio = m_services.makeCentral();
        // After the retire above m_central is empty, so a factory with no radio leaves no link
        // object and the switch off.
        if (!radio) {
            TQAlert::displayAlert(VardloCentral::notAvailableTitle(), VardloCentral::notAvailableMessage());
            setSwitch(false);
            return;
        }
        m_central = std::make_unique<VardloCentral>(*m_parent, std::move(radio), m_alerts, m_scheduler);
        m_central->setDelegate(this);
        // The button shows on from here, before any peripheral connects; the connect report sets
        // it again.
        setSwitch(true);
        return;
    }
    // The stored flag and the button go off at once, whatever the link does next.
    setSwitch(false);
    if (!m_central) return;
    if (m_connected && m_central->isLinked()) {
        // The link's disconnect report drops the object.
        m_switchingOff = true;
        // The object stays until that report; m_switchingOff keeps the report from showing the
        // lost-remote toast.
        m_central->setScanForPeripheralsOn(false);
        return;
    }
    // Nothing linked: no disconnect will be reported, so the scan and its list end here.
    const bool wasConnected = std::exchange(m_connected, false);
    retire();
    if (m_services.linkDropped) m_services.linkDropped();
    // A link half gone (connected, its peripheral not) ends for the command handler too.
    if (wasConnected && m_commandDelegate) m_commandDelegate->vardloCentralDidDisconnectFromPeripheral();
}

void RemoteToggleController::setSwitch(bool on) {
    // The stored flag is written on every call; only a real change of the button calls the changed
    // service.
    m_defaults.setBool(kRemoteSwitchKey, on);
    if (m_button.selected == on) return;
    m_button.selected = on;
    if (m_services.changed) m_services.changed();
}

void RemoteToggleController::retire() {
    if (!m_central) return;
    // Detached and closed first so it reports nothing more and its radio lets go; it is freed
    // later because retire runs inside its own disconnect callback too.
    m_central->setDelegate(nullptr);
    m_central->centralManager().close();
    m_retired.push_back(std::move(m_central));
    // One pending callback frees every object retired before it runs, so a second retire in the
    // meantime only joins the list.
    if (m_retireTimer.isActive()) return;
    m_retireTimer = ScheduledTimer(m_scheduler, m_scheduler.after(0, [this] {
        m_retireTimer.release();
        m_retired.clear();
    }));
}

void RemoteToggleController::vardloCentralTextFromRemote(const QString& text) {
    // With no command delegate set, text from the remote is dropped.
    if (m_commandDelegate) m_commandDelegate->vardloCentralTextFromRemote(text);
}

void RemoteToggleController::vardloCentralRequestFromRemote(const QString& text) {
    if (m_commandDelegate) m_commandDelegate->vardloCentralRequestFromRemote(text);
}

void RemoteToggleController::vardloCentralDidConnectToPeripheral() {
    // A connect clears any asked-for switch-off and turns the switch on before the command handler
    // hears of it.
    m_connected = true;
    m_switchingOff = false;
    setSwitch(true);
    if (m_commandDelegate) m_commandDelegate->vardloCentralDidConnectToPeripheral();
}

void RemoteToggleController::vardloCentralDidDisconnectFromPeripheral() {
    // Both flags are read and cleared first, so the toast check below uses the state from before
    // this report.
    const bool wasConnected = std::exchange(m_connected, false);
    const bool asked = std::exchange(m_switchingOff, false);
    retire();
    setSwitch(false);
    if (m_services.linkDropped) m_services.linkDropped();
    if (m_commandDelegate) m_commandDelegate->vardloCentralDidDisconnectFromPeripheral();
    // Toast only for a connected link that ended without the user switching off; a failed connect
    // or an asked-for disconnect stays silent.
    if (wasConnected && !asked) {
        Log::info(kRemoteLog, QStringLiteral("The remote was lost; recording and streaming go on"));
        TQAlert::makeToast(remoteGoneMessage(), remoteGoneTitle(), kRemoteGoneToastSeconds);
    }
}

void RemoteToggleController::vardloCentralUserCanceledScan() {
    // The command handler hears of the cancel before the switch-off retires the link object.
    if (m_commandDelegate) m_commandDelegate->vardloCentralUserCanceledScan();
    turnQuovantRemoteOn(false);
}

void RemoteToggleController::vardloCentralRadioUnavailable() {
    // The alert said why; the switch goes off, so the next press tries again.
    m_connected = false;
    retire();
    setSwitch(false);
    if (m_services.linkDropped) m_services.linkDropped();
}

void RemoteToggleController::scheduleScreenDimming() {
    if (m_services.scheduleScreenDimming) m_services.scheduleScreenDimming();
}

void RemoteToggleController::receivedGoLiveCommandFromRemote() {
    // Without that service the command is only logged.
    if (m_services.receivedGoLiveCommandFromRemote) m_services.receivedGoLiveCommandFromRemote();
    else Log::info(kRemoteLog, QStringLiteral("The remote's go-live command has no event screen to go to"));
}
