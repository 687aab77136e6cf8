/*
 * Holds one constant table of status rows and looks a row up by its numeric code. Callers take a
 * row's form, and its min and max, to clamp a value when writing it and to check it when reading.
 * Score, period and clock limits come from RemoteCommandTable's own maxima, so the two tables
 * share one bound for those values.
 */
#include "remote/RemoteStatusTable.h"

#include "remote/RemoteCommandTable.h"

#include <limits>

namespace {

using S = RemoteStatusCode;
using F = RemoteStatusForm;

// Home and away scores, set scores and the period all share the command table's largest score.
constexpr int64_t kScore = RemoteCommandTable::kMaxScore;
// The clock maximum is converted to int64_t so that it fits the row's 64-bit min and max fields.
constexpr int64_t kClockSeconds = int64_t(RemoteCommandTable::kMaxClockSeconds);
// Recorded seconds may go up to the largest int32_t (2147483647), even though the row's fields are
// 64-bit.
constexpr int64_t kStatusInt32Max = std::numeric_limits<int32_t>::max();

// There are 36 rows. Text and Zero rows leave out min and max, which then default to 0. A code
// with no row makes row() return nullptr.
constexpr RemoteStatusRow kStatusRows[] = {
    {S::HomeScore, "home score", F::Unsigned, 0, kScore},
    {S::AwayScore, "away score", F::Unsigned, 0, kScore},
    {S::HomeName, "home name", F::Text},
    {S::AwayName, "away name", F::Text},
    {S::Period, "period", F::Unsigned, 0, kScore},
    {S::RecordedSeconds, "recorded seconds", F::Signed, 0, kStatusInt32Max},
    {S::BatteryLevel, "battery level", F::Unsigned, 0, 100},
    {S::RecordingStarted, "recording started", F::Zero},
    {S::RecordingStopped, "recording stopped", F::Zero},
    {S::RecordingPaused, "recording paused", F::Zero},
    {S::RecordingSaved, "recording saved", F::Zero},
    {S::RecordingNotSaved, "recording not saved", F::Zero},
    {S::HighlightMade, "highlight made", F::Zero},
    {S::ProtocolVersion, "protocol version", F::Text},
    {S::LiveStatusFlags, "live status flags", F::Unsigned, 0, 127},
    {S::StreamHealth, "stream health", F::Unsigned, 1, 3},
    {S::LiveState, "live state", F::Unsigned, 0, 6},
    {S::HomeColor, "home colour", F::Signed, 0, 0xFFFFFF},
    {S::AwayColor, "away colour", F::Signed, 0, 0xFFFFFF},
    {S::BatteryState, "battery state", F::Unsigned, 0, 3},
    {S::RecordingError, "recording error", F::Zero},
    {S::ApplicationState, "application state", F::Unsigned, 0, 1},
    {S::SavingProgress, "saving progress", F::Signed, -1, 101},
    {S::BoardVisible, "board visible", F::Signed, 0, 1},
    {S::HomeSetScore, "home set score", F::Unsigned, 0, kScore},
    {S::AwaySetScore, "away set score", F::Unsigned, 0, kScore},
    {S::BoardStyle, "board style", F::Unsigned, 0, 14},
    {S::ClockMode, "clock mode", F::ClockMode, 0, 2},
    // Counts up (0 or 1), then five times in seconds.
    {S::ClockValues, "clock values", F::ClockValues, 0, kClockSeconds},
    {S::Description, "description", F::Text},
    {S::NineBallRack, "nine-ball rack", F::Unsigned, 0, 511},
    {S::HomePossession, "home possession", F::Signed, 0, 1},
    {S::UltraWideAvailable, "ultra-wide available", F::Signed, 0, 1},
    {S::AudioMuted, "audio muted", F::Signed, 0, 1},
    {S::Zoom, "zoom", F::Decimal, 0, 100},
    {S::SyncFinished, "sync finished", F::Zero},
};

}  // namespace

namespace RemoteStatusTable {

// This is a view over the static array, so it stays valid for the life of the program and copies
// nothing.
std::span<const RemoteStatusRow> rows() { return kStatusRows; }

// This is a linear scan that returns the first row whose code matches. Because the comparison is
// in int64_t, a negative or huge input simply finds no row. The pointer returned points into the
// static array.
const RemoteStatusRow* row(int64_t code) {
    for (const RemoteStatusRow& r : kStatusRows)
        if (int64_t(r.code) == code) return &r;
    return nullptr;
}

}  // namespace RemoteStatusTable
