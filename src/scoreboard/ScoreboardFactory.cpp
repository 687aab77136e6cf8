#include "scoreboard/ScoreboardFactory.h"

#include "scoreboard/Flipboard.h"

std::unique_ptr<ScoreboardBase> ScoreboardFactory::createBoard(SBStyle style, const FrameOutputPtr& filter,
                                                               ScoreboardServices services) {
    switch (style) {
    case SBStyle::Flipboard: return ScoreboardBase::createWithFilter<Flipboard>(filter, std::move(services));
    default: return nullptr;
    }
}

bool ScoreboardFactory::hasBoard(SBStyle style) { return style == SBStyle::Flipboard; }
