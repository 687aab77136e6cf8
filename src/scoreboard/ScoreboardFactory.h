#pragma once
#include "platform/frames/FrameOutput.h"
#include "scoreboard/ScoreboardServices.h"
#include "scoreboard/ScoreboardTypes.h"

#include <memory>

class ScoreboardBase;

// The board class of each style, built and attached to the pass-through filter. Which class
// a style has is the style table's (BoardStyleTable.h).
class ScoreboardFactory {
public:
    ScoreboardFactory() = delete;

    // Null for a style that has no board (then the chain stays without a blend).
    static std::unique_ptr<ScoreboardBase> createBoard(SBStyle style, const FrameOutputPtr& filter,
                                                       ScoreboardServices services);
    static bool hasBoard(SBStyle style);
};
