#pragma once

// The log category of the companion remote's link, on both sides of it: the
// central that talks to the remote and the camera screen that answers it.
inline constexpr const char* kRemoteLog = "remote";
