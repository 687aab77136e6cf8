#pragma once

// The scoreboard colour numbers the remote link exchanges. 0 to 16 are the
// named colours; a number above 16 carries a packed 0xRRGGBB colour instead,
// so a colour number travels as int64_t and only 0 to 16 become an SBColor
// (SBColors::namedColor checks the range).
enum class SBColor : int {
    Black = 0,
    Blue = 1,
    LightBlue = 2,
    NavyBlue = 3,
    RoyalBlue = 4,
    Brown = 5,
    Green = 6,
    Grey = 7,
    LightGrey = 8,
    Lime = 9,
    Magenta = 10,
    Maroon = 11,
    Orange = 12,
    Purple = 13,
    Red = 14,
    Teal = 15,
    Yellow = 16,
};

inline constexpr int kSBColorNamedCount = 17;
