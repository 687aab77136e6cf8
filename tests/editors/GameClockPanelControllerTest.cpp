/*
 * Tests GameClockPanelController against a real Logoboard built by ClockPanelWorld, whose game
 * clock starts at 600 s and shot clock at 30 s, with the world's scheduler as the only source of
 * time. Each test drives the controller's public operations, then checks three places: the board's
 * clock labels, the values written to SBStorage, and the running state the controller reports.
 * Time moves only through w.advance, so every expected number follows exactly from the calls made.
 * The last two tests build one world per style to check which clocks a style stores and which
 * controls its layout shows.
 */
#include "GameClockPanelTestSupport.h"
#include "capture/TQVideoCapture.h"
#include "scoreboard/ScoreboardNotifications.h"
#include "scoreboard/VDUtils.h"

#include <gtest/gtest.h>

namespace {
// Tolerance for comparing clock seconds; the clocks hold fractions such as 589.75.
constexpr double kNear = 1e-6;

class GameClockPanelControllerTest : public ::testing::Test {
protected:
    ClockPanelWorld w;
    // The controller is made after the world, and makeController already attaches it to the
    // world's board.
    std::unique_ptr<GameClockPanelController> panel = w.makeController();
};
}  // namespace

TEST_F(GameClockPanelControllerTest, StartAndPauseRunBothClocksAndStoreTheirTimes) {
    std::vector<bool> shown;
    panel->setRunningChangedHandler([&](bool running) { shown.push_back(running); });
    // One toggle starts both clocks and stores the game clock's 600 s at once.
    panel->toggleClock();
    EXPECT_TRUE(panel->running());
    EXPECT_TRUE(w.game().counting());
    EXPECT_TRUE(w.shot().counting());
    EXPECT_NEAR(w.sb().gameClockTime(), 600, kNear);

    // 10.25 s of counting leaves 600 - 10.25 = 589.75 on the game clock and 30 - 10.25 = 19.75 on
    // the shot clock; the pause stores both.
    w.advance(10.25);
    panel->toggleClock();
    EXPECT_FALSE(panel->running());
    EXPECT_FALSE(w.game().counting());
    EXPECT_FALSE(w.shot().counting());
    EXPECT_NEAR(w.sb().gameClockTime(), 589.75, kNear);
    EXPECT_NEAR(w.sb().shotClockTime(), 19.75, kNear);
    // The handler fires once per change, so one start and one pause give exactly {true, false}.
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));

    // Paused, nothing moves.
    w.advance(5);
    EXPECT_NEAR(w.game().getTimeRemaining(), 589.75, kNear);
}

TEST_F(GameClockPanelControllerTest, PauseAfterTheClockWasStoppedElsewhereStartsNothing) {
    panel->toggleClock();
    w.advance(2);
    w.game().pause();  // e.g. by the remote
    w.advance(3);
    // The game clock stopped at 600 - 2 = 598, while the shot clock ran on for all 5 s to 25; the
    // toggle only stores those values.
    panel->toggleClock();
    EXPECT_FALSE(panel->running());
    EXPECT_FALSE(w.game().counting());
    EXPECT_TRUE(w.shot().counting());  // left alone, as the game clock was not counting
    EXPECT_NEAR(w.sb().gameClockTime(), 598, kNear);
    EXPECT_NEAR(w.sb().shotClockTime(), 25, kNear);
}

// A reset stops a running clock, whatever the 4 s of counting left, and lands both clocks on the
// stored reset times.
TEST_F(GameClockPanelControllerTest, ResetStopsAtTheResetTimesAndStoresThem) {
    w.sb().setGameClockResetTime(300);
    w.sb().setShotClockResetTime(24);
    panel->toggleClock();
    w.advance(4);
    panel->resetGameClock();
    EXPECT_FALSE(panel->running());
    EXPECT_FALSE(w.game().counting());
    EXPECT_FALSE(w.shot().counting());
    EXPECT_NEAR(w.game().getTimeRemaining(), 300, kNear);
    EXPECT_NEAR(w.sb().gameClockTime(), 300, kNear);
    EXPECT_NEAR(w.sb().shotClockTime(), 24, kNear);
}

TEST_F(GameClockPanelControllerTest, SingleSecondsMoveOneClockAndStoreOnlyIt) {
    panel->increaseClock();
    EXPECT_NEAR(w.sb().gameClockTime(), 601, kNear);
    // Any later change to the stored shot time would show that a game clock button wrote it.
    w.sb().setShotClockTime(99);  // a marker: the game clock's buttons leave it alone
    panel->decreaseClock();
    panel->decreaseClock();
    EXPECT_NEAR(w.sb().gameClockTime(), 599, kNear);
    EXPECT_NEAR(w.sb().shotClockTime(), 99, kNear);
    // Only the store was changed to 99; the shot label keeps its own 30.
    EXPECT_NEAR(w.shot().getTimeRemaining(), 30, kNear);

    panel->decreaseShotClock();
    EXPECT_NEAR(w.sb().shotClockTime(), 29, kNear);
    panel->increaseShotClock();
    panel->increaseShotClock();
    EXPECT_NEAR(w.sb().shotClockTime(), 31, kNear);
    EXPECT_NEAR(w.sb().gameClockTime(), 599, kNear);

    // A running clock keeps running; neither goes below 0.
    panel->toggleClock();
    panel->increaseClock();
    EXPECT_TRUE(w.game().counting());
    // From 0.5 s, one second down is clamped at 0 rather than going to -0.5.
    w.game().resetToTime(0.5);
    panel->decreaseClock();
    EXPECT_NEAR(w.sb().gameClockTime(), 0, kNear);
}

// While running, a shot clock reset starts the shot clock again from the reset time (here 14) and
// does not write the store.
TEST_F(GameClockPanelControllerTest, ShotClockResetRestartsAtOnceWhileTheGameRuns) {
    w.sb().setShotClockReset2Time(14);
    panel->toggleClock();
    w.advance(20.5);
    const double stored = w.sb().shotClockTime();
    panel->shotClockAction(GameClockPanelController::kShotClockResetTag2);
    EXPECT_TRUE(w.shot().counting());
    EXPECT_NEAR(w.shot().getTimeRemaining(), 14, kNear);
    // Exact equality, since no store write is expected at all.
    EXPECT_EQ(w.sb().shotClockTime(), stored);
    w.advance(1);
    EXPECT_NEAR(w.shot().getTimeRemaining(), 13, kNear);
}

TEST_F(GameClockPanelControllerTest, ShotClockResetWhileStoppedTakesTheGameClocksFraction) {
    w.game().resetToTime(100.4);
    panel->shotClockAction(GameClockPanelController::kShotClockResetTag1);
    EXPECT_FALSE(w.shot().counting());
    // The game clock is stopped at 100.4, so the reset takes its fraction: 30 + 0.4 = 30.4, which
    // is also stored.
    EXPECT_NEAR(w.shot().getTimeRemaining(), 30.4, kNear);
    EXPECT_NEAR(w.sb().shotClockTime(), 30.4, kNear);

    // Another tag resets nothing but still aligns.
    w.shot().resetToTime(12.9);
    // Tag 7 matches neither reset; the shot clock keeps its whole seconds and takes the game
    // clock's fraction: 12.9 becomes 12.4.
    panel->shotClockAction(7);
    EXPECT_NEAR(w.shot().getTimeRemaining(), 12.4, kNear);
}

TEST_F(GameClockPanelControllerTest, SetupAlignsTheShotClockWithTheGameClock) {
    w.game().resetToTime(90.25);
    w.shot().resetToTime(20.75);
    panel->setupScoreboard(w.board.get());
    // Setup replaces the shot clock's fraction with the game clock's: 20.75 becomes 20.25.
    EXPECT_NEAR(w.shot().getTimeRemaining(), 20.25, kNear);
    EXPECT_NEAR(w.sb().shotClockTime(), 20.25, kNear);
}

// The game clock runs out at 3 s, so the remaining 0.5 s of advance passes with both clocks
// stopped.
TEST_F(GameClockPanelControllerTest, GameClockEndStopsThePanelAndStoresZero) {
    w.game().resetToTime(3);
    panel->toggleClock();
    w.advance(3.5);
    EXPECT_FALSE(panel->running());
    EXPECT_FALSE(w.shot().counting());
    // The shot clock is zeroed along with the game clock, although 27 s of its own were left.
    EXPECT_EQ(w.game().getTimeRemaining(), 0);
    EXPECT_EQ(w.shot().getTimeRemaining(), 0);
    EXPECT_EQ(w.sb().gameClockTime(), 0);
    EXPECT_EQ(w.sb().shotClockTime(), 0);
}

// The shot clock's end at 2 s does not stop anything: the game clock goes on to 600 - 3 = 597.
TEST_F(GameClockPanelControllerTest, ShotClockEndAloneLeavesThePanelRunning) {
    w.shot().resetToTime(2);
    panel->toggleClock();
    w.advance(3);
    EXPECT_TRUE(panel->running());
    EXPECT_TRUE(w.game().counting());
    EXPECT_NEAR(w.game().getTimeRemaining(), 597, kNear);
}

TEST_F(GameClockPanelControllerTest, SecondCounterStepsAndStopsAtZero) {
    NotificationRecorder recorder(w.world.center);
    panel->homeIncrease();
    panel->homeIncrease();
    // A decrease at 0 leaves the away counter at 0.
    panel->awayDecrease();
    EXPECT_EQ(w.sb().homeSetScore(), 2);
    EXPECT_EQ(w.sb().awaySetScore(), 0);
    EXPECT_EQ(w.board->homeSetScore(), 2);
    panel->homeDecrease();
    EXPECT_EQ(w.sb().homeSetScore(), 1);
    const auto fouls = recorder.named(VDHomeFoulsNotification);
    ASSERT_FALSE(fouls.empty());
    // Each change to the home counter posts VDHomeFoulsNotification with the new value, so the
    // last one carries 1.
    EXPECT_EQ(fouls.back().object.toLongLong(), 1);
}

// The board is replaced through kScoreboardDidChangeNotification, carrying the new board under
// kScoreboardKey.
TEST_F(GameClockPanelControllerTest, FollowsAReplacedBoardWithoutAligningAndIgnoresAGoneOne) {
    auto next = std::make_unique<ScoreboardBase>(w.world.services());
    next->gameClockLabel().resetToTime(50.5);
    next->shotClockLabel().resetToTime(10);
    w.world.center.post(QString::fromLatin1(TQVideoCapture::kScoreboardDidChangeNotification), {},
                        {{QString::fromLatin1(TQVideoCapture::kScoreboardKey), QVariant::fromValue(next.get())}});
    EXPECT_EQ(panel->scoreboard(), next.get());
    // Unlike setupScoreboard, a replaced board keeps its shot clock's 10 s, not 10.5.
    EXPECT_NEAR(next->shotClockLabel().getTimeRemaining(), 10, kNear);  // not aligned
    panel->toggleClock();
    EXPECT_TRUE(next->gameClockLabel().counting());
    EXPECT_FALSE(w.game().counting());
    panel->toggleClock();

    // The board goes with no successor (a style without a board): nothing is driven or stored.
    w.sb().setGameClockTime(77);
    // Destroying the board alone is enough for the controller to drop it; later operations then
    // leave the stored 77 untouched.
    next.reset();
    EXPECT_EQ(panel->scoreboard(), nullptr);
    panel->toggleClock();
    panel->increaseClock();
    panel->resetGameClock();
    EXPECT_EQ(w.sb().gameClockTime(), 77);
}

// What each style's clocks leave in the store after every clock operation: a clock the
// style lacks keeps its stored time.
TEST(GameClockPanelControllerStyles, OnlyTheClocksAStyleHasAreStored) {
    // The stored values 123, 17 and 25 serve as markers that show whether a clock was written.
    for (int s = 0; s < static_cast<int>(SBStyle::Count); ++s) {
        const auto style = static_cast<SBStyle>(s);
        SCOPED_TRACE(VDUtils::styleName(style).toStdString());
        ClockPanelWorld w(style);
        w.sb().setGameClockTime(123);
        w.sb().setShotClockTime(17);
        w.sb().setShotClockResetTime(25);
        auto panel = w.makeController();
        panel->toggleClock();
        w.advance(1);
        panel->toggleClock();
        panel->increaseShotClock();
        panel->shotClockAction(GameClockPanelController::kShotClockResetTag1);
        panel->increaseClock();
        panel->resetGameClock();

        const bool game = VDUtils::hasGameClock(style);
        const bool shot = VDUtils::hasShotClock(style);
        // A style's clock that was stored shows up as a changed value; a clock it lacks keeps its
        // marker.
        EXPECT_EQ(w.sb().gameClockTime() != 123, game);
        EXPECT_EQ(w.sb().shotClockTime() != 17, shot);
        if (shot) {
            // resetGameClock comes last, so the shot clock ends on its stored reset time of 25.
            EXPECT_EQ(w.sb().shotClockTime(), 25);
        }
    }
}

TEST(GameClockPanelControllerStyles, LayoutShowsWhatTheStyleAndTheSettingsAllow) {
    struct Case {
        const char* name;
        SBStyle style;
        bool typeControls;
        bool shotControls;
        bool showsCounter;
        bool showsShot;
    };
    // Each case sets both settings; a control is shown only where the setting is on and the style
    // has the clock or counter.
    const Case cases[] = {
        {"logoboard with both", SBStyle::Logoboard, true, true, true, true},
        {"logoboard, counter off", SBStyle::Logoboard, false, true, false, true},
        {"logoboard, shot clock off", SBStyle::Logoboard, true, false, true, false},
        {"clock longboard has no shot clock", SBStyle::ClockLongboard, true, true, true, false},
        {"soccerboard has no counter", SBStyle::Soccerboard, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockPanelWorld w(c.style);
        w.sb().setShowScoreTypeControls(c.typeControls);
        w.sb().setShowShotClockControls(c.shotControls);
        w.sb().setHomeTeam("LIONS");
        w.sb().setScoreType("SHOTS");
        const auto layout = w.makeController()->layout();
        EXPECT_EQ(layout.showScoreTypeControls, c.showsCounter);
        EXPECT_EQ(layout.showShotClockControls, c.showsShot);
        EXPECT_EQ(layout.homeTeam, "LIONS");
        // No away name is set, so the layout shows the default "AWAY".
        EXPECT_EQ(layout.awayTeam, "AWAY");
        EXPECT_EQ(layout.scoreType, "SHOTS");
        EXPECT_EQ(layout.shotClockCaption, "SHOT CLOCK");
        // The reset titles do not change with style or settings in any case here.
        EXPECT_EQ(layout.shotClockReset1Title, ":30");
        EXPECT_EQ(layout.shotClockReset2Title, ":20");
    }
}
