#pragma once
// Time stamps in microseconds, converted from FFmpeg's stream time bases.
extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

#include <cstdint>
#include <limits>

namespace MediaTime {
// FFmpeg's time base of one microsecond.
inline constexpr AVRational kMicroseconds{1, 1000000};

// Stands for a missing time stamp.
inline constexpr int64_t kNone = std::numeric_limits<int64_t>::min();

// A time stamp in `base` as microseconds; kNone when there is none.
inline int64_t toUs(int64_t ts, AVRational base) {
    return ts == AV_NOPTS_VALUE ? kNone : av_rescale_q(ts, base, AV_TIME_BASE_Q);
}
}  // namespace MediaTime
