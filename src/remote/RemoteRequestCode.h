#pragma once
#include <cstdint>

// What a request from the remote asks for; each expects a response. The
// numbers are the protocol's: never renumber.
enum class RemoteRequestCode : int64_t {
    StartLive = 0,
    StopLive = 1,
    StartLiveToo = 2,  // the same as StartLive
    DimScreen = 3,     // answered with response 9 at once
    Branding = 4,      // "4:which:shown", answered with response 10
};

// Which branding images a Branding request shows or hides.
enum class RemoteBrandingImages : int64_t {
    First = 1,
    Second = 2,
    Both = 3,
};
