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

// Armed as a quit begins with the quit's whole wait, and again after the event
// loop with the tear-down's: the earlier end holds, whichever came first.
TEST(QuitWatchdog, TheEarliestOfSeveralArmsHolds) {
    struct Case {
        const char* name;
        int firstStatus;
        std::chrono::milliseconds first;
        int secondStatus;
        std::chrono::milliseconds second;
        int expected;
    };
    using std::chrono::milliseconds;
    const Case cases[] = {
        {"a later, shorter bound brings the end forward", 1, milliseconds(600000), 3, milliseconds(50), 3},
        {"a later, longer bound does not put it off", 4, milliseconds(50), 0, milliseconds(600000), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<int> exited;
        std::future<int> exitStatus = exited.get_future();
        QuitWatchdog watchdog([&](int status) { exited.set_value(status); });
        watchdog.arm(c.firstStatus, c.first);
        watchdog.arm(c.secondStatus, c.second);
        ASSERT_EQ(exitStatus.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(exitStatus.get(), c.expected);
    }
}
