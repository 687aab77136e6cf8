#pragma once
#include <cstdint>

namespace RemoteMessageLimits {
// A received value longer than this is no message of the protocol: dropped.
inline constexpr int64_t kMaxReceivedBytes = 4096;
// One acknowledged BLE write carries at most this many bytes; every text the
// camera writes (a message, a response, a whole sync batch) fits in one.
inline constexpr int64_t kMaxWriteBytes = 512;
}  // namespace RemoteMessageLimits
