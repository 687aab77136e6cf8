/*
 * For each controller it is given, opens a new window-modal device list over the parent widget.
 */
#include "remote/ConnectToRemoteWindowPresenter.h"

#include "remote/ConnectToRemoteView.h"

void ConnectToRemoteWindowPresenter::presentDeviceList(ConnectToRemoteViewController& controller) {
    auto* view = new ConnectToRemoteView(controller, m_parent);  // deletes itself on close
    view->setWindowModality(Qt::WindowModal);
    view->show();
}
