#pragma once
#include "platform/frames/FrameOutput.h"
#include "scoreboard/ScoreboardServices.h"
#include "scoreboard/ScoreboardTypes.h"

#include <QFlags>
#include <QSize>
#include <array>
#include <memory>
#include <span>

class ScoreboardBase;

// What a style's board shows and lets the user edit.
enum class BoardCap : unsigned {
    Description = 1u << 0,       // the description line
    Colors = 1u << 1,            // team colours
    SetScores = 1u << 2,         // the second counter
    OtherScores = 1u << 3,
    MatchScores = 1u << 4,
    OtherColors = 1u << 5,       // the two other colours
    GameType = 1u << 6,          // the game-type word
    TennisScoring = 1u << 7,     // the tennis-scoring switch
    GameClock = 1u << 8,
    ShotClock = 1u << 9,         // the power-play clock on the hockey board
    ScoreType = 1u << 10,        // the caption of the second counter
    TeamLogos = 1u << 11,
    NineBallControls = 1u << 12, // the nine-ball panel over the camera picture
    HockeyControls = 1u << 13,   // the hockey panel over the camera picture
    HomePanelOnLeft = 1u << 14,
};
Q_DECLARE_FLAGS(BoardCaps, BoardCap)
Q_DECLARE_OPERATORS_FOR_FLAGS(BoardCaps)

// Builds a style's board and attaches it to the pass-through filter.
using BoardMaker = std::unique_ptr<ScoreboardBase> (*)(const FrameOutputPtr& filter, ScoreboardServices services);

// One board style. A new style is one row in BoardStyleTable.cpp plus its board class.
struct BoardStyleInfo {
    SBStyle style;
    const char* name;  // display name; also what the board's scoreboardName() returns
    BoardCaps caps;
    // Team-logo files in the Documents folder are <prefix>TeamLogoHome and <prefix>TeamLogoAway;
    // a picked image is cropped to `size`. Empty prefix and 0 x 0 without TeamLogos.
    struct TeamLogos {
        const char* prefix;
        QSize size;
    } logos;
    std::array<const char*, 4> defaultColors;  // away, home, other 1, other 2
    BoardMaker makeBoard;                      // null while the style has no board class
};

// The rows of styles 0 to 14, in style-number order.
std::span<const BoardStyleInfo> boardStyleTable();
// The row of a style, or null for Count and every number outside 0 to 14.
const BoardStyleInfo* boardStyleInfo(SBStyle style);

// What a number without a row answers: it keeps the two editor rows that only some
// styles hide, and the fallback colours.
inline constexpr BoardCaps kCapsWithoutRow = BoardCap::Colors | BoardCap::GameType;
inline constexpr std::array<const char*, 4> kDefaultColorsWithoutRow = {"Royal Blue", "Red", "06407B", "FFFFFF"};
// Count has no row but a display name, because the store's name list includes it.
inline constexpr const char* kStyleCountName = "SBStyleCount";
