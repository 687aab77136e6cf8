#pragma once

// How long a remote that is not connected may go unheard before the device
// list drops it, and the loopback radio with it. BlueZ reports changes of
// advertisement rather than every one, and drops a device it has not heard
// for 30 s, so a remote that stays in range stays listed.
inline constexpr double kRemoteStaleSeconds = 30.0;
