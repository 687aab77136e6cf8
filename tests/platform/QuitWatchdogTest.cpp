// The tear-down after the event loop is bounded: a hung device cannot keep
// the program from ending, and the log says why it ended without waiting.
#include "platform/QuitWatchdog.h"

#include "support/LogLines.h"

#include <gtest/gtest.h>

#include <future>

TEST(QuitWatchdog, ATearDownThatHangsPastTheBoundEndsWithTheArmedStatusAndSaysWhy) {
    LogLines lines("a camera or microphone is not answering");
    std::promise<int> exited;
    std::future<int> exitStatus = exited.get_future();
    {
        QuitWatchdog watchdog([&](int status) { exited.set_value(status); });
        watchdog.arm(3, std::chrono::milliseconds(50));
        // The tear-down "hangs" until the watchdog has given up on it.
        ASSERT_EQ(exitStatus.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    }
    EXPECT_EQ(exitStatus.get(), 3);
    EXPECT_EQ(lines.count(), 1);
}

TEST(QuitWatchdog, ATearDownThatEndsInTimeIsLeftAlone) {
    LogLines lines("a camera or microphone is not answering");
    int exits = 0;
    {
        QuitWatchdog watchdog([&](int) { ++exits; });
        watchdog.arm(0);  // the program's own bound, far longer than this scope
    }
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(lines.count(), 0);
    {
        QuitWatchdog never([&](int) { ++exits; });  // never armed: nothing to join
    }
    EXPECT_EQ(exits, 0);
}
