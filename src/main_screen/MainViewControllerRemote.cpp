// The camera screen's side of the remote's commands: the handler, over the
// screen's ports (a port that is not given does nothing).
#include "main_screen/MainViewController.h"
#include "main_screen/RemoteCommandHandler.h"
#include "main_screen/RemoteScreenPort.h"
#include "main_screen/RemoteSyncPort.h"
#include "main_screen/RemoteToggleController.h"

RemoteCommandHandler& MainViewController::remoteCommands() {
    if (!m_remoteCommands) {
        static RemoteSyncPort noSync;
        RemoteCommandHandler::Ports ports{remote(), m_services.remoteSync ? *m_services.remoteSync : noSync,
                                          m_services.remoteScreen ? *m_services.remoteScreen : *m_remoteToggle};
        m_remoteCommands = std::make_unique<RemoteCommandHandler>(*this, m_settings, m_sb, ports);
    }
    return *m_remoteCommands;
}
