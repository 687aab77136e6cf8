#pragma once
#include <cstdint>

// The live state the session reports to the main camera screen.
enum class TQLiveStreamState : int {
    None = 0,
    Connecting = 1,
    Streaming = 2,
    Stopped = 3,
    Error = 4,  // never produced here; readers treat it like Failed
    Reconnecting = 5,
    Failed = 6,
    AuthenticationError = 7,
};

