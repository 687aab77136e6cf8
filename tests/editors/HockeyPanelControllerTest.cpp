/*
 * Drives HockeyPanelController against a RecordingBoard in a BoardWorld whose scheduler moves time
 * only when a test calls advance, so the panel's penalty timers and the board's labels share one
 * clock. Each fixture test first builds the board and sets its game clock, then creates the panel
 * and attaches it with setupScoreboard. It also clears the recorded power plays, so expectations
 * see only what the test itself causes. Penalties are addressed through the Penalty enum and read
 * back as TQTimerButton, while the board records every power-play update as four doubles. The last
 * tests check control visibility and the penalty title format on their own, without the fixture.
 */
#include "PanelTestSupport.h"
#include "editors/HockeyPanelController.h"
#include "scoreboard/ScoreboardNotifications.h"

#include <gtest/gtest.h>

namespace {
using Penalty = HockeyPanelController::Penalty;
using PowerPlay = std::array<double, 4>;

// A hockey board with a 10-minute game clock and the panel driving it.
struct HockeyPanelTest : ::testing::Test {
    // Holds the storage, notification center and scheduler that the board and the panel are both
    // built from.
    BoardWorld world;
    std::unique_ptr<RecordingBoard> board;
    std::unique_ptr<HockeyPanelController> panel;

    // build is kept apart from SetUp so that a test can change storage settings first and then
    // rebuild; the count-up test does this.
    void SetUp() override { build(); }
    void build() {
        // Drops the old panel before the old board, and both before the new ones are made from the
        // current storage.
        panel.reset();
        board.reset();
        // This style value is the one the visibility cases name hockey.
        world.storage.setStyle(static_cast<SBStyle>(13));
        board = std::make_unique<RecordingBoard>(world.services());
        // 600 s is the ten-minute game clock; the count-up test resets it to 0 after rebuilding.
        board->gameClockLabel().resetToTime(600);
        panel = std::make_unique<HockeyPanelController>(world.storage, world.center, world.scheduler);
        panel->setupScoreboard(board.get());
        // Attaching the panel already records power plays, so the list is emptied; every test then
        // triggers an update before it reads lastPowerPlay, because back() needs a non-empty list.
        board->powerPlays.clear();
    }
    const TQTimerButton& penalty(Penalty which) const { return panel->penalty(which); }
    // The four entries follow the tests as Away1, Away2, Home1, Home2: a tap on Away1 fills [0],
    // Away2 [1], Home1 [2], Home2 [3].
    PowerPlay lastPowerPlay() const { return board->powerPlays.back(); }
    // The board's shot clock label carries the power-play time; the tests expect it to show the
    // smallest non-zero entry.
    double powerPlayShown() const { return board->shotClockLabel().getTimeRemaining(); }
};

// Home1 tapped once holds a 120 s minor and Home2 tapped twice a 300 s major, giving {0, 0, 120,
// 300}, and the board shows the shorter 120.
TEST_F(HockeyPanelTest, TwoPenaltiesFeedThePowerPlayClockAndExpireInOrder) {
    panel->playerPenaltyAction(Penalty::Home1);
    panel->playerPenaltyAction(Penalty::Home2);
    panel->playerPenaltyAction(Penalty::Home2);
    EXPECT_EQ(lastPowerPlay(), (PowerPlay{0, 0, 120, 300}));
    EXPECT_DOUBLE_EQ(powerPlayShown(), 120);

    panel->toggleClock();
    ASSERT_TRUE(panel->clocksRunning());
    EXPECT_TRUE(penalty(Penalty::Home1).counting());
    EXPECT_TRUE(penalty(Penalty::Home2).counting());
    // Away1 was never tapped, so it holds no time and stays idle when the clocks start.
    EXPECT_FALSE(penalty(Penalty::Away1).counting()) << "an empty penalty never starts";

    world.scheduler.advance(60);
    EXPECT_NEAR(powerPlayShown(), 60, 0.01) << "board and penalties count on one clock";
    EXPECT_EQ(penalty(Penalty::Home1).timeText(), "01:00");

    // The extra 0.05 s carries Home1 past its 120 s end; Home2 then holds 300 - 120.05, about 180,
    // and the board switches to it.
    world.scheduler.advance(60.05);
    EXPECT_FALSE(penalty(Penalty::Home1).isSelected()) << "the first penalty has run out";
    EXPECT_EQ(penalty(Penalty::Home1).timeText(), "P1");
    EXPECT_TRUE(penalty(Penalty::Home2).counting());
    EXPECT_DOUBLE_EQ(lastPowerPlay()[2], 0);
    EXPECT_NEAR(lastPowerPlay()[3], 180, 0.1);
    EXPECT_NEAR(powerPlayShown(), 180, 0.1);
    EXPECT_TRUE(board->shotClockLabel().counting()) << "the power play runs on with the game clock";

    // Another 180.05 s ends Home2 as well, so every entry is back to zero.
    world.scheduler.advance(180.05);
    EXPECT_FALSE(penalty(Penalty::Home2).isSelected());
    EXPECT_EQ(lastPowerPlay(), (PowerPlay{0, 0, 0, 0}));
}

// One tap gives 02:00, a second 05:00, and a third clears the penalty back to its name and
// unselects it.
TEST_F(HockeyPanelTest, TapsCycleThePenaltyLengthNotTheTimeLeft) {
    panel->playerPenaltyAction(Penalty::Away1);
    EXPECT_EQ(penalty(Penalty::Away1).timeText(), "02:00");
    EXPECT_TRUE(penalty(Penalty::Away1).isSelected());
    panel->playerPenaltyAction(Penalty::Away1);
    EXPECT_EQ(penalty(Penalty::Away1).timeText(), "05:00");
    panel->playerPenaltyAction(Penalty::Away1);
    EXPECT_EQ(penalty(Penalty::Away1).timeText(), "P1");
    EXPECT_FALSE(penalty(Penalty::Away1).isSelected());

    // A running minor becomes a major; an adjusted one is cleared.
    panel->playerPenaltyAction(Penalty::Away2);
    // Away2 starts as a 120 s minor, and after 30 s of running it has 90 s left.
    panel->toggleClock();
    world.scheduler.advance(30);
    // The tap sets the full 300 s major instead of adding to the 90 s left, and it stops that
    // penalty until the clock is started again.
    panel->playerPenaltyAction(Penalty::Away2);
    EXPECT_DOUBLE_EQ(penalty(Penalty::Away2).getTimeRemaining(), 300);
    EXPECT_FALSE(penalty(Penalty::Away2).counting()) << "a penalty set while running waits for the next start";
    EXPECT_EQ(lastPowerPlay(), (PowerPlay{0, 300, 0, 0})) << "the power play is recomputed at once";
    // These taps go 300 to empty to 120, and the step adds 10 for 130; a length that is neither
    // 120 nor 300 is cleared by the next tap.
    panel->playerPenaltyAction(Penalty::Away2);
    panel->playerPenaltyAction(Penalty::Away2);
    panel->increaseSelectedPenalty();
    EXPECT_DOUBLE_EQ(penalty(Penalty::Away2).getCurrentTime(), 130);
    panel->playerPenaltyAction(Penalty::Away2);
    EXPECT_DOUBLE_EQ(penalty(Penalty::Away2).getCurrentTime(), 0);
}

TEST_F(HockeyPanelTest, PenaltyStepsActOnTheSelectedPenaltyOnlyAndStopAtZero) {
    // With no penalty selected the step changes nothing, yet an update with all zeros is still
    // recorded.
    panel->increaseSelectedPenalty();
    EXPECT_EQ(lastPowerPlay(), (PowerPlay{0, 0, 0, 0})) << "nothing tapped: only the update";

    panel->playerPenaltyAction(Penalty::Home2);
    panel->increaseSelectedPenalty();
    // Home2's 120 plus one 10 s step is 130.
    EXPECT_EQ(lastPowerPlay(), (PowerPlay{0, 0, 0, 130}));
    // Twenty 10 s steps would go far below zero; the time must stop at 0 and the power play must
    // clear.
    for (int i = 0; i < 20; ++i) panel->decreaseSelectedPenalty();
    EXPECT_DOUBLE_EQ(penalty(Penalty::Home2).getTimeRemaining(), 0);
    EXPECT_EQ(lastPowerPlay(), (PowerPlay{0, 0, 0, 0}));
}

// On a countdown clock, one game-clock step up gives the held Away1 minor a second more (121), and
// two steps down leave 119, while empty penalties stay at 0.
TEST_F(HockeyPanelTest, CountdownGameClockStepsCarryHeldPenaltiesOnly) {
    panel->playerPenaltyAction(Penalty::Away1);
    panel->increaseClock();
    EXPECT_DOUBLE_EQ(world.storage.gameClockTime(), 601);
    EXPECT_EQ(lastPowerPlay(), (PowerPlay{121, 0, 0, 0})) << "empty penalties stay empty";
    panel->decreaseClock();
    panel->decreaseClock();
    EXPECT_DOUBLE_EQ(world.storage.gameClockTime(), 599);
    EXPECT_EQ(lastPowerPlay(), (PowerPlay{119, 0, 0, 0}));
}

TEST_F(HockeyPanelTest, CountUpGameClockStepsRunPenaltiesTheOtherWayAndStopAtZero) {
    // The count-up setting must be in storage before build, since the board and panel are built
    // from it.
    world.storage.setGameClockCountsUp(true);
    build();
    board->gameClockLabel().resetToTime(0);
    panel->playerPenaltyAction(Penalty::Home1);

    // Stepping down from 0 does nothing, and Home1 keeps its full 120.
    panel->decreaseClock();
    EXPECT_DOUBLE_EQ(board->gameClockLabel().getTimeRemaining(), 0);
    EXPECT_DOUBLE_EQ(penalty(Penalty::Home1).getTimeRemaining(), 120) << "a clock at 0 moves nothing back";

    // On a count-up clock a step up takes a second off the penalty (119), and a step back returns
    // it to 120.
    panel->increaseClock();
    EXPECT_DOUBLE_EQ(world.storage.gameClockTime(), 1);
    EXPECT_EQ(lastPowerPlay(), (PowerPlay{0, 0, 119, 0}));
    panel->decreaseClock();
    EXPECT_EQ(lastPowerPlay(), (PowerPlay{0, 0, 120, 0}));
}

// The 5 s game clock runs out at 5.5 s, and the Away1 minor stops at about 120 - 5 = 115, yet the
// panel still reports its clocks as running.
TEST_F(HockeyPanelTest, GameClockEndStopsPenaltiesButKeepsTheStartButtonRunning) {
    board->gameClockLabel().resetToTime(5);
    panel->playerPenaltyAction(Penalty::Away1);
    panel->toggleClock();
    world.scheduler.advance(5.5);
    EXPECT_FALSE(penalty(Penalty::Away1).counting());
    EXPECT_NEAR(penalty(Penalty::Away1).getTimeRemaining(), 115, 0.1);
    EXPECT_NEAR(lastPowerPlay()[0], 115, 0.1);
    EXPECT_TRUE(panel->clocksRunning());
}

TEST_F(HockeyPanelTest, AnotherClockEndingLeavesPenaltiesRunning) {
    panel->playerPenaltyAction(Penalty::Away1);
    panel->toggleClock();
    // A countdown label that is not the board's game clock, posted as the one that finished.
    TQTimerLabel other(world.scheduler, TQTimerType::Countdown);
    world.center.post(QString::fromLatin1(kScoreboardClockFinshedCountDownTime), QVariant::fromValue(&other));
    // The check runs after a short advance, so that a stop caused by the post would show.
    world.scheduler.advance(0.05);
    EXPECT_TRUE(penalty(Penalty::Away1).counting());
}

TEST_F(HockeyPanelTest, ResetStopsTheGameClockOnly) {
    // Reset takes the game clock to the storage's reset time, 900 here, instead of its starting
    // 600.
    world.storage.setGameClockResetTime(900);
    panel->playerPenaltyAction(Penalty::Home1);
    panel->toggleClock();
    world.scheduler.advance(10);
    panel->resetGameClock();
    EXPECT_FALSE(panel->clocksRunning());
    EXPECT_FALSE(board->gameClockLabel().counting());
    EXPECT_DOUBLE_EQ(world.storage.gameClockTime(), 900);
    // Only the game clock stops: the Home1 penalty keeps counting.
    EXPECT_TRUE(penalty(Penalty::Home1).counting());
}

TEST_F(HockeyPanelTest, PauseStoresBothClocksAndAlignsTheGameClocksFraction) {
    panel->playerPenaltyAction(Penalty::Home1);
    panel->toggleClock();
    // After 10.5 s the game clock reads 589.5; pausing must move it so its fraction matches the
    // shot clock's, and the expected result is the whole second 589.
    world.scheduler.advance(10.5);
    panel->toggleClock();
    EXPECT_FALSE(panel->clocksRunning());
    const double game = board->gameClockLabel().getTimeRemaining();
    const double shot = board->shotClockLabel().getTimeRemaining();
    EXPECT_NEAR(game - std::floor(game), shot - std::floor(shot), 1e-6);
    EXPECT_NEAR(game, 589, 1e-6) << "600 - 10.5 moved to the power play's whole second";
    // At pause, both clock readings are written to storage.
    EXPECT_DOUBLE_EQ(world.storage.gameClockTime(), game);
    EXPECT_DOUBLE_EQ(world.storage.shotClockTime(), shot);
}

TEST_F(HockeyPanelTest, SecondCountersStopAtZeroAndAnnounceTheirValue) {
    NotificationRecorder recorder(world.center);
    // Decreasing from zero leaves the home counter at 0.
    panel->homeDecrease();
    EXPECT_EQ(world.storage.homeSetScore(), 0);
    panel->homeIncrease();
    panel->homeIncrease();
    panel->awayIncrease();
    // Away goes up once and down twice, so it ends at 0 rather than -1.
    panel->awayDecrease();
    panel->awayDecrease();
    EXPECT_EQ(world.storage.homeSetScore(), 2);
    EXPECT_EQ(world.storage.awaySetScore(), 0);
    const auto home = recorder.named(QString::fromLatin1(VDHomeFoulsNotification));
    ASSERT_FALSE(home.empty());
    // The last home notification carries the counter's value, 2.
    EXPECT_EQ(home.back().object.toLongLong(), 2);
    EXPECT_TRUE(board->calls.contains(QStringLiteral("render")));
}

// The board editor's Done places a new panel; it must show what the board runs.
TEST_F(HockeyPanelTest, ANewPanelShowsTheBoardsRunningPenaltiesAndClock) {
    // Away1 gets a 120 s minor and Home2 a 300 s major; after 30 s running they read 01:30 and
    // 04:30 on the new panel.
    panel->playerPenaltyAction(Penalty::Away1);
    panel->playerPenaltyAction(Penalty::Home2);
    panel->playerPenaltyAction(Penalty::Home2);
    panel->toggleClock();
    world.scheduler.advance(30);

    auto next = std::make_unique<HockeyPanelController>(world.storage, world.center, world.scheduler);
    next->setupScoreboard(board.get());
    // The old panel is gone before the checks, so any running state seen comes from the board
    // through the new panel.
    panel.reset();
    EXPECT_TRUE(next->clocksRunning()) << "the start button shows Pause";
    EXPECT_TRUE(next->penalty(Penalty::Away1).counting());
    EXPECT_TRUE(next->penalty(Penalty::Away1).isSelected());
    EXPECT_EQ(next->penalty(Penalty::Away1).timeText(), "01:30");
    EXPECT_EQ(next->penalty(Penalty::Home2).timeText(), "04:30");
    EXPECT_FALSE(next->penalty(Penalty::Home1).isSelected());

    // 90.05 s more ends the Away1 minor; Home2 is left with about 300 - 120.05, roughly 180.
    world.scheduler.advance(90.05);
    EXPECT_EQ(next->penalty(Penalty::Away1).timeText(), "P1") << "the minor ran out under the new panel";
    EXPECT_FALSE(next->penalty(Penalty::Away1).isSelected());
    EXPECT_EQ(lastPowerPlay()[0], 0);
    EXPECT_NEAR(lastPowerPlay()[3], 180, 0.1);
    // Pausing from the new panel stops the board's game clock and the Home2 penalty it took over.
    next->toggleClock();
    EXPECT_FALSE(next->clocksRunning());
    EXPECT_FALSE(board->gameClockLabel().counting());
    EXPECT_FALSE(next->penalty(Penalty::Home2).counting());
}

TEST_F(HockeyPanelTest, ABoardThatWentAwayIsNoLongerDriven) {
    panel->playerPenaltyAction(Penalty::Away1);
    // Once the board is destroyed the panel must report no scoreboard, and the calls after it must
    // run without the board.
    board.reset();
    EXPECT_EQ(panel->scoreboard(), nullptr);
    panel->toggleClock();
    panel->playerPenaltyAction(Penalty::Away2);
    panel->increaseClock();
    panel->homeIncrease();
}

TEST_F(HockeyPanelTest, ReplacedBoardGetsTheUpdates) {
    RecordingBoard second(world.services());
    // The change notification carries the new board under the Scoreboard key; later updates go to
    // it, not to the first board.
    world.center.post(QStringLiteral("kScoreboardDidChangeNotification"), {},
                      {{QStringLiteral("Scoreboard"), QVariant::fromValue(static_cast<ScoreboardBase*>(&second))}});
    panel->playerPenaltyAction(Penalty::Away2);
    ASSERT_FALSE(second.powerPlays.empty());
    EXPECT_EQ(second.powerPlays.back(), (PowerPlay{0, 120, 0, 0}));
    EXPECT_TRUE(board->powerPlays.empty());
}

struct VisibilityCase {
    const char* name;
    int style;
    bool scoreTypeControls;
    bool shotClockControls;
    bool counters;
    bool penalties;
};

// Each case builds its own world and panel, because visibility is read when the panel is built:
// counters follow the score type switch and penalties the shot clock switch, but only for the
// hockey style, and style 0 shows neither.
TEST(HockeyPanelVisibility, ControlsFollowStyleAndSwitches) {
    const VisibilityCase cases[] = {
        {"hockey, all on", 13, true, true, true, true},
        {"hockey, counters off", 13, false, true, false, true},
        {"hockey, penalties off", 13, true, false, true, false},
        {"flipboard has neither", 0, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardWorld world;
        world.storage.setStyle(static_cast<SBStyle>(c.style));
        world.storage.setShowScoreTypeControls(c.scoreTypeControls);
        world.storage.setShowShotClockControls(c.shotClockControls);
        HockeyPanelController panel(world.storage, world.center, world.scheduler);
        EXPECT_EQ(panel.showsSecondCounters(), c.counters);
        EXPECT_EQ(panel.showsPenalties(), c.penalties);
    }
}

struct TitleCase {
    const char* name;
    double left;
    const char* title;
};

// Each case runs a fresh 120 s penalty until the given time is left; 0.04 s rounds to 0.0 tenths
// and shows the name, 0.06 s rounds to 0.1 and shows 00:00, and 95 s shows 01:35.
TEST(HockeyPenaltyTimerTitle, RoundsToTenthsBeforeShowingTheTime) {
    const TitleCase cases[] = {
        {"0.04 s reads as none", 0.04, "P1"},
        {"0.06 s shows zero", 0.06, "00:00"},
        {"ninety-five seconds", 95, "01:35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A clock and scheduler of the test's own, advanced directly; updateTitle is called by
        // hand after the advance.
        ManualClock clock;
        ManualScheduler scheduler(clock);
        TQTimerButton penalty(scheduler, QStringLiteral("P1"));
        penalty.resetToTime(120);
        penalty.start();
        clock.advance(120 - c.left);
        penalty.updateTitle();
        EXPECT_EQ(penalty.timeText(), QString::fromLatin1(c.title));
    }
}
}  // namespace
