/*
 * Checks ImageMovieTimeline, which turns capture times in µs into file times. The first picture or
 * sound taken becomes 0, and later items are shifted by that start and by every pause. Items the
 * file cannot take come back as std::nullopt. A pause is measured either from the next sound
 * buffer's time or on the clock through pauseRecording and resumeRecording.
 */
#include "capture/ImageMovieTimeline.h"

#include <gtest/gtest.h>

namespace {

// One frame at 30 fps, in µs (1e6 / 30).
constexpr int64_t kFrame = 33333;

TEST(ImageMovieTimelineTest, TheFileStartsAtTheFirstItemTakenWhicheverStreamItIs) {
    ImageMovieTimeline soundFirst(kFrame);
    soundFirst.setHasAudio(true);
    soundFirst.start();
    // Sound at 5 s is taken first and becomes 0, so a picture at 5.01 s lands at 10000.
    EXPECT_EQ(soundFirst.audio(5000000, 20000), 0);
    EXPECT_EQ(soundFirst.video(5010000), 10000);
    EXPECT_EQ(soundFirst.video(5010000), std::nullopt) << "the same time twice";
    EXPECT_EQ(soundFirst.video(4990000), std::nullopt) << "a picture before the start";

    ImageMovieTimeline silent(kFrame);
    silent.start();
    EXPECT_EQ(silent.audio(1000, 20000), std::nullopt) << "no sound track";
    EXPECT_EQ(silent.video(2000000), 0);
}

TEST(ImageMovieTimelineTest, SoundAfterABreakStartsWhereTheLastBufferEnded) {
    ImageMovieTimeline line(kFrame);
    line.setHasAudio(true);
    line.start();
    ASSERT_EQ(line.video(1000000), 0);
    ASSERT_EQ(line.audio(1000000, 20000), 0);
    line.setPaused(true);
    EXPECT_EQ(line.video(1500000), std::nullopt);
    line.setPaused(false);
    // Sound comes first after the break: it measures the cut from its own stream.
    EXPECT_EQ(line.audio(3000000, 20000), 20000);
    // The break runs from where the last buffer ended (1000000 + 20000 µs) to 3000000, which makes
    // 1980000 µs.
    EXPECT_EQ(line.offsetUs(), 1980000);
    // 3010000 minus the 1000000 start minus the 1980000 break gives 30000.
    EXPECT_EQ(line.video(3010000), 30000);
}

TEST(ImageMovieTimelineTest, PausesOnTheClockAddUpAndEndWithTheRecording) {
    ImageMovieTimeline line(kFrame);
    line.start();
    ASSERT_EQ(line.video(0), 0);
    line.pauseRecording(100000);
    EXPECT_FALSE(line.isRecording());
    EXPECT_EQ(line.video(200000), std::nullopt);
    line.resumeRecording(1100000);
    line.pauseRecording(1200000);
    line.resumeRecording(1700000);
    // The two pauses, 1.0 s and 0.5 s, add up to 1500000 µs.
    EXPECT_EQ(line.accumulativeIntervalUs(), 1500000);
    // 1800000 minus 1500000 paused gives 300000.
    EXPECT_EQ(line.video(1800000), 300000);
    line.resumeRecording(1900000);  // not paused: nothing to add
    EXPECT_EQ(line.accumulativeIntervalUs(), 1500000);
    line.stop();
    line.resumeRecording(2000000);
    EXPECT_FALSE(line.isRecording()) << "a finished recording does not come back";
}

}  // namespace
