#pragma once
#include "editors/GameClockPanelController.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardFactory.h"
#include "scoreboard/ScoreboardTestSupport.h"

#include <memory>

// The real board of a clock style (Logoboard: game and shot clock, second counter) on a
// frame chain, with known clocks, and the panel's controller on it.
struct ClockPanelWorld {
    BoardWorld world;
    CaptureChain chain;
    std::unique_ptr<ScoreboardBase> board;

    explicit ClockPanelWorld(SBStyle style = SBStyle::Logoboard) {
        world.storage.setStyle(style);
        board = ScoreboardFactory::createBoard(style, chain.passThrough, world.services());
        board->gameClockLabel().resetToTime(600);
        board->shotClockLabel().resetToTime(30);
    }
    std::unique_ptr<GameClockPanelController> makeController() {
        auto controller =
            std::make_unique<GameClockPanelController>(world.storage, world.center, world.scheduler);
        controller->setupScoreboard(board.get());
        return controller;
    }
    TQTimerLabel& game() { return board->gameClockLabel(); }
    TQTimerLabel& shot() { return board->shotClockLabel(); }
    SBStorage& sb() { return world.storage; }
    void advance(double seconds) { world.scheduler.advance(seconds); }
};
