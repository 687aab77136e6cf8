#include "platform/Sleeper.h"

#include <gtest/gtest.h>

TEST(ManualSleeper, MovesItsClockByEachWaitAndRemembersThem) {
    ManualClock clock(5.0);
    ManualSleeper sleeper(clock);
    EXPECT_EQ(&sleeper.clock(), &clock);
    EXPECT_TRUE(sleeper.sleepFor(0.25));
    EXPECT_TRUE(sleeper.sleepFor(0.5));
    EXPECT_DOUBLE_EQ(clock.now(), 5.75);
    EXPECT_EQ(sleeper.waits(), (std::vector<double>{0.25, 0.5}));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(sleeper.sleepFor(1.0, stop.get_token()));
    EXPECT_DOUBLE_EQ(clock.now(), 5.75) << "a stopped wait does not pass";
}

TEST(ThreadSleeper, AStopRequestEndsTheWait) {
    std::stop_source stop;
    stop.request_stop();
    // An hour would hang the test if the stop were not seen.
    EXPECT_FALSE(ThreadSleeper::shared().sleepFor(3600.0, stop.get_token()));
    EXPECT_TRUE(ThreadSleeper::shared().sleepFor(0.0));
}
