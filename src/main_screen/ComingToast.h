#pragma once

namespace coming_toast {
// How long a toast saying a screen is not built yet stays up.
inline constexpr double kComingToastSeconds = 6;
}  // namespace coming_toast
