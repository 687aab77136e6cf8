#pragma once
#include "remote/BleCentral.h"

#include <memory>

// The radio the camera uses: the loopback link when VARDLO_REMOTE_SOCKET names
// a socket path (to try the remote with tools/remote), else Bluetooth LE.
std::unique_ptr<BleCentral> makeBleCentral();

// The radio makeBleCentral() gives can be used: the loopback link always, else
// a Bluetooth adapter is present (BlueZ on the system bus lists one).
bool bleAdapterIsPresent();
