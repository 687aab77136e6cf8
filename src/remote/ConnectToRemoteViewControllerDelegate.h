#pragma once

// Told when the user cancels the device list.
class ConnectToRemoteViewControllerDelegate {
public:
    virtual ~ConnectToRemoteViewControllerDelegate() = default;
    virtual void connectToRemoteViewControllerDidSelectCancel() = 0;
};
