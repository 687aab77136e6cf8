/*
 * Holds the constant table of command rows, one per code, and looks up a row by code with a bounds
 * check. A compile-time check keeps each row at the index equal to its code, so a lookup is a
 * plain array index.
 */
#include "remote/RemoteCommandTable.h"

#include <limits>

namespace {

using C = RemoteCommandCode;
using K = RemoteValueKind;

// Short local names, so the rows below stay on one line each.
constexpr int64_t kMaxScore = RemoteCommandTable::kMaxScore;
constexpr double kClock = RemoteCommandTable::kMaxClockSeconds;
// The camera view row accepts any 32-bit integer, since every number outside 1 and 2 still means a
// small view.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// In code order: row(code) indexes it.
constexpr RemoteCommandRow kRows[] = {
    {C::VersionCheck, "version check", K::Text},
    {C::ImageChunkSize, "image chunk size", K::Integer, 1, RemoteCommandTable::kMinImageChunkSize,
     RemoteCommandTable::kMaxImageChunkSize},
    {C::SyncRequest, "sync request", K::Truth},
    {C::DimScreen, "dim screen", K::Ignored},
    {C::RemoteLinkOff, "remote link off", K::Ignored},
    // Other actions than start, stop and pause are ignored.
    {C::Recording, "recording", K::Integer, 1, 0, 2},
    {C::HomeName, "home name", K::Text},
    {C::AwayName, "away name", K::Text},
    {C::Period, "period", K::Text},
    {C::Description, "description", K::Text},
    // SBColor numbers (0 to 16) or packed 0xRRGGBB.
    {C::TeamColors, "team colours", K::Integers, 2, 0, 0xFFFFFF},
    {C::Scores, "scores", K::Integers, 2, 0, kMaxScore},
    {C::HomeSetScore, "home set score", K::Integer, 1, 0, kMaxScore},
    {C::AwaySetScore, "away set score", K::Integer, 1, 0, kMaxScore},
    {C::HomeMatchScore, "home match score", K::Integer, 1, 0, kMaxScore},
    {C::AwayMatchScore, "away match score", K::Integer, 1, 0, kMaxScore},
    {C::OtherValue, "other value", K::Integer, 1, -kMaxScore, kMaxScore},
    {C::ClockTimes, "clock times", K::Decimals, 2, 0, 0, 0, kClock},
    {C::NineBallRack, "nine-ball rack", K::Integer, 1, 0, 511},
    {C::HomePossession, "home possession", K::Truth},
    {C::PenaltyClocks, "penalty clocks", K::Decimals, 4, 0, 0, 0, kClock},
    {C::AudioMuted, "audio muted", K::Truth},
    // Any finite zoom: the camera brings it within its lenses' range.
    {C::Zoom, "zoom", K::Decimal, 1, 0, 0, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()},
    {C::BoardVisible, "board visible", K::Truth},
    {C::TakePhoto, "take photo", K::Ignored},
    {C::SwapTeams, "swap teams", K::Ignored},
    // 1 large, 2 extra large, any other number small.
    {C::CameraView, "camera view", K::Integer, 1, kInt32Min, kInt32Max},
    {C::GoLiveEvent, "go live event", K::Ignored},
    {C::Highlight, "highlight", K::Integer, 1, 1, 3600},
    {C::BatchMarker, "batch marker", K::Ignored},
};

// Walks every row and compares its code with its index; a gap, a duplicate or a row out of order
// returns false.
constexpr bool rowsFollowTheirCodes() {
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].code != RemoteCommandCode(i)) return false;
    return true;
}
// Evaluated at compile time, so a table whose rows do not follow their codes fails the build
// instead of making row() return the wrong command.
static_assert(rowsFollowTheirCodes(), "row(code) indexes the table by code");

}  // namespace

namespace RemoteCommandTable {

// The span covers all 30 rows, codes 0 to 29, in code order.
std::span<const RemoteCommandRow> rows() { return kRows; }

const RemoteCommandRow* row(int64_t code) {
    // Checking both ends keeps a negative or too-large code from indexing outside kRows; callers
    // get nullptr and refuse the command as unknown.
    if (code < 0 || code >= int64_t(std::size(kRows))) return nullptr;
    return &kRows[code];
}

}  // namespace RemoteCommandTable
