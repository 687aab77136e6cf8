#pragma once
#include "platform/Result.h"

#include <cstdint>
#include <string_view>
#include <vector>

// How the remote protocol reads the parts of a message (UTF-8 bytes). Numbers
// are read with std::from_chars: no exceptions, no locale. A number is the
// leading decimal number of its part, after ASCII spaces and one sign; what
// follows it is ignored ("12abc" reads 12), as the remote expects.
namespace RemoteValueReader {

// The parts between the separators; n separators give n + 1 parts.
std::vector<std::string_view> split(std::string_view text, char separator);

// The leading integer. NotANumber when the part does not begin with one,
// OutOfRange when it does not fit in 64 bits.
Result<int64_t> integer(std::string_view part);
// The leading integer, which must lie within [min, max].
Result<int64_t> integer(std::string_view part, int64_t min, int64_t max);

// The leading decimal number ("1.5", "-.5", "2e1"); NotANumber or OutOfRange
// as for integers, and OutOfRange outside [min, max].
Result<double> decimal(std::string_view part, double min, double max);

// True when the part begins, after spaces, an optional sign and leading
// zeros, with Y, y, T, t or a digit 1 to 9; anything else is false.
bool truth(std::string_view part);

}  // namespace RemoteValueReader
