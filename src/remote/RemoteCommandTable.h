#pragma once
#include "remote/RemoteCommandCode.h"
#include "remote/RemoteValueKind.h"

#include <cstdint>
#include <span>

// Every command the remote sends, one row each: its code, a name for logs
// and tests, the shape of its value and the range of each number in it. The
// parser reads only this table; a new command is a new row.
struct RemoteCommandRow {
    RemoteCommandCode code;
    const char* name;
    RemoteValueKind kind;
    int items = 1;        // numbers in an Integers or Decimals value
    int64_t minInteger = 0;
    int64_t maxInteger = 0;
    double minDecimal = 0;
    double maxDecimal = 0;
};

namespace RemoteCommandTable {

// Scores, set scores, match scores: far above any game's.
inline constexpr int64_t kMaxScore = 99999;
// Clock times: up to 100 hours.
inline constexpr double kMaxClockSeconds = 360000;
// The chunk sizes one BLE write can carry.
inline constexpr int64_t kMinImageChunkSize = 20;
inline constexpr int64_t kMaxImageChunkSize = 512;

std::span<const RemoteCommandRow> rows();
// The row of a code, or nullptr for a code the protocol does not have.
const RemoteCommandRow* row(int64_t code);

}  // namespace RemoteCommandTable
