/*
 * Converts stored or received integers into style and location values, and names locations for
 * display.
 */
#include "scoreboard/ScoreboardTypes.h"

#include <array>

// Count is accepted: for example, 15 gives Count and 16 gives nullopt.
std::optional<SBStyle> sbStyleFromInteger(int64_t value) {
    if (value < 0 || value > static_cast<int>(SBStyle::Count)) return std::nullopt;
    return static_cast<SBStyle>(value);
}

std::optional<ScoreboardLocation> scoreboardLocationFromInteger(int64_t value) {
    if (value < 0 || value > static_cast<int>(ScoreboardLocation::BottomRight)) return std::nullopt;
    return static_cast<ScoreboardLocation>(value);
}

// The array follows the enum's values 0 to 5. An out-of-range value such as 7 is shown as "7".
QString scoreboardLocationName(ScoreboardLocation location) {
    static const std::array<const char*, 6> names = {"Top Left",    "Top Center",    "Top Right",
                                                     "Bottom Left", "Bottom Center", "Bottom Right"};
    const int index = static_cast<int>(location);
    if (!isValidLocation(location)) return QString::number(index);
    return QString::fromLatin1(names[static_cast<size_t>(index)]);
}
