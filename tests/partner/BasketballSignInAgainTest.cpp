// The basketball controls while the wizard asks for a new sign-in in the
// middle of ending a game: the wizard is put over the picture, and closing it
// again leaves the board's own scores.
#include "BasketballControlsTestSupport.h"

#include <gtest/gtest.h>

TEST(BasketballSignInAgain, TheWizardShowsOverTheGameAndClosingItKeepsTheBoardsScores) {
    BasketballControlsWorld w;
    BroadcastObject game;
    game.eventId = "ev7";
    game.rtmpUrlString = "rtmp://127.0.0.1/live/k";
    game.gameInfo.home.name = "Hawks";
    game.gameInfo.visitor.name = "Owls";
    game.gameInfo.scoreHome = "12";
    game.gameInfo.scoreVisitor = "9";
    w.controller->azWizardDidCloseWithBroadcast(game);
    ASSERT_TRUE(w.answer(BasketballViewController::kRecordToDiskQuestion, "No"));
    w.controller->homeScoreChange(2);
    ASSERT_EQ(w.board->homeScore(), 14);
    EXPECT_FALSE(w.controller->state().overlayShown);

    w.controller->azWizardWantsToBeShown();
    EXPECT_TRUE(w.controller->state().overlayShown);
    EXPECT_TRUE(w.wizard.shown);
    EXPECT_TRUE(w.controller->state().liveStreamSelected) << "the game is not over";

    w.controller->azWizardDidCloseWithBroadcast(std::nullopt);
    EXPECT_FALSE(w.controller->state().overlayShown);
    EXPECT_EQ(w.board->homeScore(), 14) << "not the scores the game started with";
    EXPECT_EQ(w.board->awayScore(), 9);
    EXPECT_EQ(w.sb().homeScore(), 14);
}
