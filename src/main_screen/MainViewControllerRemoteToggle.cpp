// The camera screen's remote button and the window's dimming while a remote
// drives the camera.
#include "main_screen/MainViewController.h"

#include "app/Settings.h"
#include "app/TQAlert.h"
#include "main_screen/RemoteCommandHandler.h"
#include "main_screen/RemoteToggleController.h"
#include "main_screen/ScreenDimmer.h"
#include "remote/BleCentral.h"

// The toggle is built before the dimmer and before remoteCommands() is first called: the dimmer's
// link check reads m_remoteToggle, and the handler falls back on the toggle as its screen port
// when no remoteScreen service is given.
void MainViewController::makeRemoteToggleAndDimmer() {
    RemoteToggleController::Services toggle;
    toggle.makeCentral = m_services.makeRemoteCentral;
    toggle.bluetoothLeIsSupported = m_services.bluetoothLeIsSupported;
    toggle.isRecordingOrStreaming = [this] { return isRecordingOrStreaming(); };
    toggle.changed = [this] { changed(); };
    // A link that drops ends the screen's dimming at once.
    toggle.linkDropped = [this] { turnOffScreenDimming(); };
    toggle.scheduleScreenDimming = [this] { scheduleScreenDimming(); };
    toggle.receivedGoLiveCommandFromRemote = [this] { m_live.receivedGoLiveCommandFromRemote(); };
    m_remoteToggle = std::make_unique<RemoteToggleController>(m_settings.defaults(), TQAlert::presenter(),
                                                              m_scheduler, std::move(toggle));
    ScreenDimmer::Services dimmer;
    // A link counts as existing while the toggle holds a central manager.
    dimmer.linkExists = [this] { return m_remoteToggle->centralManager() != nullptr; };
    dimmer.changed = [this] { changed(); };
    m_dimmer = std::make_unique<ScreenDimmer>(m_settings, m_settings.defaults(), m_scheduler, std::move(dimmer));
    // The link's events reach the commands after the button's own handling.
    m_remoteToggle->setCommandDelegate(&remoteCommands());
}

void MainViewController::toggleRemote() {
    // Without a way to make a central, the button only shows a six-second toast and the toggle is
    // never touched.
    if (!m_services.makeRemoteCentral) {
        TQAlert::makeToast(QStringLiteral("The Bluetooth remote is coming in a later version of Vardlo."),
                           QStringLiteral("Not Available Yet"), 6);
        return;
    }
    m_remoteToggle->toggleBluetoothConnectToRemote();
}

// These calls dereference the toggle and dimmer unchecked, so makeRemoteToggleAndDimmer must have
// run first.
const MainViewController::ButtonState& MainViewController::bluetoothButton() const {
    return m_remoteToggle->bluetoothButton();
}

bool MainViewController::screenDimmingIsOn() const { return m_dimmer->screenDimmingIsOn(); }

// The dimming state lives in the dimmer; the screen only forwards to it.
void MainViewController::scheduleScreenDimming() { m_dimmer->scheduleScreenDimming(); }

void MainViewController::turnOffScreenDimming() { m_dimmer->turnOffScreenDimming(); }
