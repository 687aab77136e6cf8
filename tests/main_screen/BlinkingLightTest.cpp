/*
 * Checks BlinkingLight over a manual clock and scheduler. It stays hidden until started. Start
 * shows red, or blue once marked live stream, at full alpha, and fades in 1.25 s cycles driven by
 * a single scheduled ticker. Pause holds steady orange with no ticker, and stop hides it.
 */
#include "main_screen/BlinkingLight.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <gtest/gtest.h>

namespace {

class BlinkingLightTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each change-handler call counts as one redraw.
        light.setChangeHandler([this] { ++redraws; });
    }
    ManualClock clock;
    ManualScheduler scheduler{clock};
    BlinkingLight light{scheduler};
    int redraws = 0;
};

TEST_F(BlinkingLightTest, HiddenUntilStarted) {
    EXPECT_EQ(light.mode(), BlinkingLight::Mode::Hidden);
    EXPECT_DOUBLE_EQ(light.alpha(), 0.0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_EQ(light.stoppedImage(), "RecordLightRed");
    EXPECT_EQ(light.recordingImage(), "RecordLightOrange");
}

TEST_F(BlinkingLightTest, BlinkFadesOutOverOnePointTwoFiveSecondsAndStartsLitAgain) {
    light.start();
    EXPECT_EQ(light.image(), "RecordLightRed");
    EXPECT_DOUBLE_EQ(light.alpha(), 1.0);
    const struct {
        double advance, alpha;
    } steps[] = {{0.625, 0.5}, {0.575, 0.004}, {0.05, 1.0}, {0.625, 0.5}, {1.25, 0.5}};
    for (const auto& s : steps) {
        scheduler.advance(s.advance);
        EXPECT_NEAR(light.alpha(), s.alpha, 0.01) << "after +" << s.advance;
    }
    // Redrawn about 30 times a second while blinking.
    EXPECT_NEAR(redraws, 1 + 3.125 * 30, 2);
}

TEST_F(BlinkingLightTest, StartWhileBlinkingRestartsFromFullyLit) {
    light.start();
    scheduler.advance(0.9);
    EXPECT_LT(light.alpha(), 0.3);
    light.start();
    EXPECT_DOUBLE_EQ(light.alpha(), 1.0);
    // A restart resets alpha and replaces the ticker rather than adding one.
    EXPECT_EQ(scheduler.pendingCount(), 1u) << "one ticker, not two";
}

TEST_F(BlinkingLightTest, PauseIsSteadyOrangeAndStartGoesBackToBlinking) {
    light.start();
    scheduler.advance(0.4);
    light.pause();
    EXPECT_EQ(light.image(), "RecordLightOrange");
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    scheduler.advance(3.3);
    EXPECT_DOUBLE_EQ(light.alpha(), 1.0);
    light.start();
    EXPECT_EQ(light.image(), "RecordLightRed");
    EXPECT_EQ(light.mode(), BlinkingLight::Mode::Blinking);
    light.stop();
    EXPECT_DOUBLE_EQ(light.alpha(), 0.0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(BlinkingLightTest, LiveStreamLightBlinksBlueFromTheNextStart) {
    light.setIsLiveStream(true);
    EXPECT_TRUE(light.isLiveStream());
    light.start();
    EXPECT_EQ(light.image(), "RecordLightBlue");
    light.pause();
    EXPECT_EQ(light.image(), "RecordLightOrange");
    // The flag takes effect at the next start. Pause is orange either way.
    light.setIsLiveStream(false);
    light.start();
    EXPECT_EQ(light.image(), "RecordLightRed");
}

}  // namespace
