#pragma once

namespace board_location_names {
// The names of the six board locations, in the order of their numbers.
inline constexpr const char* kLocations[] = {"top-left",    "top-centre",    "top-right",
                                             "bottom-left", "bottom-centre", "bottom-right"};
}  // namespace board_location_names
