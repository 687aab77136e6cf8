/*
 * Builds a board for a style by looking up that style's row in the style table and calling the
 * row's maker.
 */
#include "scoreboard/ScoreboardFactory.h"

#include "scoreboard/BoardStyleTable.h"
#include "scoreboard/ScoreboardBase.h"

std::unique_ptr<ScoreboardBase> ScoreboardFactory::createBoard(SBStyle style, const FrameOutputPtr& filter,
                                                               ScoreboardServices services) {
    // This is null both for a style with no row and for a row without a maker.
    if (!hasBoard(style)) return nullptr;
    return boardStyleInfo(style)->makeBoard(filter, std::move(services));
}

bool ScoreboardFactory::hasBoard(SBStyle style) {
    const BoardStyleInfo* row = boardStyleInfo(style);
    return row && row->makeBoard;
}
