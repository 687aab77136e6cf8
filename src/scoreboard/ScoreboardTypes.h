#pragma once
#include <QString>
#include <cstdint>
#include <optional>

// Board styles. Count is the number of styles, not a style; it still has a
// display name ("SBStyleCount") because the store's name list includes it.
enum class SBStyle : int {
    Flipboard = 0,
    Longboard = 1,
    Digiboard = 2,
    Baseboard = 3,
    Futboard = 4,
    Soccerboard = 5,
    FlipboardII = 6,
    Volleyboard = 7,
    LongboardII = 8,
    Tennisboard = 9,
    ClockLongboard = 10,
    BaseboardII = 11,
    Logoboard = 12,
    Hockeyboard = 13,
    NineBallBoard = 14,
    Count = 15
};

// Where the board (or a branding image) sits on the video.
enum class ScoreboardLocation : int {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    BottomLeft = 3,
    BottomCenter = 4,
    BottomRight = 5
};

// Range checks for numbers read from storage or from a peer.
// A style accepts 0 to 15 (Count included); a location 0 to 5.
std::optional<SBStyle> sbStyleFromInteger(int64_t value);
std::optional<ScoreboardLocation> scoreboardLocationFromInteger(int64_t value);
inline bool isValidStyle(SBStyle style) { return sbStyleFromInteger(static_cast<int>(style)).has_value(); }
inline bool isValidLocation(ScoreboardLocation location) {
    return scoreboardLocationFromInteger(static_cast<int>(location)).has_value();
}

// "Top Left" ... "Bottom Right"; the plain number for a value outside 0 to 5.
QString scoreboardLocationName(ScoreboardLocation location);
