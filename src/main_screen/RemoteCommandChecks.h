#pragma once
#include "remote/RemoteCommandCode.h"
#include "scoreboard/ScoreboardTypes.h"

#include <QString>
#include <cstdint>
#include <optional>

// The checks every value from the remote passes before it reaches the board
// or the capture. Counters are clamped; clock times and highlight lengths
// that make no sense are refused (none); texts are cleaned and cut.
namespace RemoteCommandChecks {

// The highest period any board keeps.
inline constexpr int64_t kPeriodLimit = 99;
// The highest set score, match score or other value, as the board editor allows.
inline constexpr int64_t kCounterLimit = 9999;
// Clock times and penalties: one day at most.
inline constexpr double kMaxClockSeconds = 24 * 60 * 60;
// Team colours: SBColor numbers or packed 0xRRGGBB.
inline constexpr int64_t kMaxColor = 0xFFFFFF;
// Nine-ball racks: one bit for each of the balls 1 to 9.
inline constexpr int64_t kMaxNineBallRack = 511;

// The highest value the board of this style keeps for a counter command
// (period, set, match and other scores); 0 for other codes.
int64_t counterLimit(RemoteCommandCode code, SBStyle style);
// The value within 0 and the style's limit for the code.
int64_t clampCounter(RemoteCommandCode code, SBStyle style, int64_t value);

// A clock time in seconds, when finite and within 0 to 24 h.
std::optional<double> clockSeconds(double seconds);

// The text without control characters, cut to `limit` (StoredText units).
QString cleanText(const QString& text, qsizetype limit);

// The length of a highlight clip the remote asked for, as asked (the screen
// fits it to the recording, as it does for its own highlight button); none
// while nothing is recorded or for a length below 0.
std::optional<double> highlightSeconds(double seconds, double recordedSeconds);

}  // namespace RemoteCommandChecks
