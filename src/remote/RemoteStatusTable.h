#pragma once
#include "remote/RemoteStatusCode.h"

#include <cstdint>
#include <span>

// How a status value is written.
enum class RemoteStatusForm {
    Unsigned,     // "%tu"
    Signed,       // "%d", "%ld" or "%zd": the same digits
    Zero,         // always "0"
    Text,         // a text, cleaned of separators and cut to fit one write
    Decimal,      // "%.1f"
    ClockMode,    // "%d,%d": RemoteClockMode, shot clock shown
    ClockValues,  // "%d,%.1f,%.1f,%.1f,%.1f,%.1f": counts up, five times
};

// Every status the camera writes, one row each: its code, a name for logs
// and tests, how its value is written and the range of its numbers. Values
// are clamped into the range when written and checked when read, which also
// bounds the length of a sync batch. A new status is a new row.
struct RemoteStatusRow {
    RemoteStatusCode code;
    const char* name;
    RemoteStatusForm form;
    int64_t min = 0;
    int64_t max = 0;
};

namespace RemoteStatusTable {

std::span<const RemoteStatusRow> rows();
// The row of a code, or nullptr for a code not used (12, 27, 28, above 38).
const RemoteStatusRow* row(int64_t code);

}  // namespace RemoteStatusTable
