/*
 * Picks the radio from the environment. A non-empty VARDLO_REMOTE_SOCKET selects the loopback link
 * over that socket path and also counts as an adapter being present; otherwise Qt Bluetooth LE is
 * used.
 */
#include "remote/BleCentralFactory.h"

#include "remote/LoopbackBleCentral.h"
#include "remote/QtBleCentral.h"

#include <QBluetoothLocalDevice>

std::unique_ptr<BleCentral> makeBleCentral() {
    const QString socket = qEnvironmentVariable("VARDLO_REMOTE_SOCKET");
    if (!socket.isEmpty()) return std::make_unique<LoopbackBleCentral>(socket);
    return std::make_unique<QtBleCentral>();
}

bool bleAdapterIsPresent() {
    if (!qEnvironmentVariable("VARDLO_REMOTE_SOCKET").isEmpty()) return true;
    return QtBleCentral::bluezAvailable() && !QBluetoothLocalDevice::allDevices().isEmpty();
}
