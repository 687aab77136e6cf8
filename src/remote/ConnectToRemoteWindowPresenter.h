#pragma once
#include "remote/RemoteDeviceListPresenter.h"

#include <QPointer>
#include <QWidget>

// Shows the device list as a window over the camera screen.
class ConnectToRemoteWindowPresenter final : public RemoteDeviceListPresenter {
public:
    explicit ConnectToRemoteWindowPresenter(QWidget* parent) : m_parent(parent) {}
    void presentDeviceList(ConnectToRemoteViewController& controller) override;

private:
    QPointer<QWidget> m_parent;
};
