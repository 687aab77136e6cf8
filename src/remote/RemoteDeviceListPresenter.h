#pragma once

class ConnectToRemoteViewController;

// Puts the device list on screen over the camera screen (the central's
// "parent"). The list closes itself on dismissRequested or when its
// controller goes.
class RemoteDeviceListPresenter {
public:
    virtual ~RemoteDeviceListPresenter() = default;
    virtual void presentDeviceList(ConnectToRemoteViewController& controller) = 0;
};
