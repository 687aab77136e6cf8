/*
 * Tests NineBallPanelController, which turns taps on nine ball buttons and a possession button
 * into changes to the stored rack bitmask and possession flag. After each change the controller
 * asks the attached board to redraw, and it reports each button's alpha and selection. The fixture
 * makes the panel over a BoardWorld and a RecordingBoard, whose recorded call names show which
 * redraws each action caused.
 */
#include "PanelTestSupport.h"
#include "editors/NineBallPanelController.h"

#include <gtest/gtest.h>

namespace {
struct NineBallPanelTest : ::testing::Test {
    BoardWorld world;
    std::unique_ptr<RecordingBoard> board;
    std::unique_ptr<NineBallPanelController> panel;

    void SetUp() override {
        // The style is set before the board and panel are made.
        world.storage.setStyle(static_cast<SBStyle>(14));
        board = std::make_unique<RecordingBoard>(world.services());
        panel = std::make_unique<NineBallPanelController>(world.storage, world.center);
        panel->setScoreboard(board.get());
    }
};

TEST_F(NineBallPanelTest, TappingABallTwiceRestoresTheRack) {
    world.storage.setNineBallBitmask(0b101010101);
    // The panel reads the rack only when it is made, so it is rebuilt after the mask is set. Ball
    // n is bit n - 1, so toggling ball 3 clears the value 4, and ball 2's cleared bit shows as
    // pocketed.
    panel = std::make_unique<NineBallPanelController>(world.storage, world.center);
    panel->setScoreboard(board.get());
    panel->toggleBall(3);
    EXPECT_EQ(world.storage.nineBallBitmask(), 0b101010001);
    EXPECT_DOUBLE_EQ(panel->ballAlpha(3), NineBallPanelController::kPocketedAlpha);
    EXPECT_EQ(board->calls, (QStringList{"rack", "render"}));
    panel->toggleBall(3);
    EXPECT_EQ(world.storage.nineBallBitmask(), 0b101010101);
    EXPECT_DOUBLE_EQ(panel->ballAlpha(3), NineBallPanelController::kOnTableAlpha);
    EXPECT_DOUBLE_EQ(panel->ballAlpha(2), NineBallPanelController::kPocketedAlpha) << "read from the store at creation";
}

TEST_F(NineBallPanelTest, PocketingAllAndRackingAgain) {
    // On a full rack, tapping all nine pockets each one, leaving mask 0 and every alpha at 0.3.
    for (int ball = 1; ball <= 9; ++ball) panel->toggleBall(ball);
    EXPECT_EQ(world.storage.nineBallBitmask(), 0);
    for (int ball = 1; ball <= 9; ++ball) EXPECT_DOUBLE_EQ(panel->ballAlpha(ball), 0.3) << ball;

    board->calls.clear();
    panel->showAllBalls();
    // Racking sets all nine bits, 2^9 - 1 = 511, and makes one rack call and one render call.
    EXPECT_EQ(world.storage.nineBallBitmask(), 511);
    for (int ball = 1; ball <= 9; ++ball) EXPECT_DOUBLE_EQ(panel->ballAlpha(ball), 1.0) << ball;
    EXPECT_EQ(board->calls, (QStringList{"rack", "render"}));
}

TEST_F(NineBallPanelTest, BallNumbersOutsideTheRackAreRefused) {
    // 0, 10 and -1 lie outside 1 to 9: the store keeps the fresh full rack 511, ballAlpha gives 0
    // and nothing is drawn.
    for (int ball : {0, 10, -1}) {
        panel->toggleBall(ball);
        EXPECT_EQ(world.storage.nineBallBitmask(), 511) << ball;
        EXPECT_DOUBLE_EQ(panel->ballAlpha(ball), 0) << ball;
    }
    EXPECT_TRUE(board->calls.isEmpty());
}

TEST_F(NineBallPanelTest, PossessionFlipsTheStoreAndTheButton) {
    EXPECT_FALSE(panel->possessionSelected());
    panel->togglePossession();
    EXPECT_TRUE(world.storage.homeHasPossession());
    EXPECT_TRUE(panel->possessionSelected());
    EXPECT_EQ(board->calls, (QStringList{"possession", "render"}));
    panel->togglePossession();
    EXPECT_FALSE(world.storage.homeHasPossession());
    EXPECT_FALSE(panel->possessionSelected());
}

// Store changes made past the panel leave its alphas and possession as shown until showAllBalls,
// but a tap works from the stored rack: ball 5 on mask 0 sets bit 4.
TEST_F(NineBallPanelTest, ChangesFromElsewhereReachTheButtonsOnlyAtRackAll) {
    world.storage.setNineBallBitmask(0);
    world.storage.setHomeHasPossession(true);
    EXPECT_DOUBLE_EQ(panel->ballAlpha(5), 1.0);
    EXPECT_FALSE(panel->possessionSelected());
    panel->toggleBall(5);
    EXPECT_EQ(world.storage.nineBallBitmask(), 0b000010000) << "a tap works from the stored rack";
    panel->showAllBalls();
    EXPECT_TRUE(panel->possessionSelected());
}

TEST_F(NineBallPanelTest, ReplacedBoardIsRedrawn) {
    RecordingBoard second(world.services());
    // Posting the board-change notification with a new board under Scoreboard moves the panel to
    // that board, so later redraws reach only it.
    world.center.post(QStringLiteral("kScoreboardDidChangeNotification"), {},
                      {{QStringLiteral("Scoreboard"), QVariant::fromValue(static_cast<ScoreboardBase*>(&second))}});
    panel->toggleBall(9);
    EXPECT_EQ(second.calls, (QStringList{"rack", "render"}));
    EXPECT_TRUE(board->calls.isEmpty());
}
}  // namespace
