#include "platform/Scheduler.h"
#include "platform/SerialQueue.h"

#include <gtest/gtest.h>
#include <atomic>
#include <vector>

TEST(ManualScheduler, FiresInTimeOrderAndRepeatsUntilCancelled) {
    ManualClock clock(0);
    ManualScheduler scheduler(clock);
    std::vector<QString> log;
    scheduler.after(2.0, [&] { log.push_back(QString("once@%1").arg(clock.now())); });
    auto id = scheduler.every(1.5, [&] { log.push_back(QString("tick@%1").arg(clock.now())); });
    scheduler.advance(3.0);
    scheduler.cancel(id);
    scheduler.advance(10.0);
    EXPECT_EQ(log, (std::vector<QString>{"tick@1.5", "once@2", "tick@3"}));
    EXPECT_DOUBLE_EQ(clock.now(), 13.0);
}

TEST(ManualScheduler, TimerAddedByATaskRunsInTheSameAdvanceWhenDue) {
    ManualClock clock(0);
    ManualScheduler scheduler(clock);
    int chain = 0;
    std::function<void()> step = [&] {
        if (++chain < 3) scheduler.after(1.0, step);
    };
    scheduler.after(1.0, step);
    scheduler.advance(5.0);
    EXPECT_EQ(chain, 3);
}

TEST(ScheduledTimer, CancelsOnDestruction) {
    ManualClock clock(0);
    ManualScheduler scheduler(clock);
    bool fired = false;
    {
        ScheduledTimer timer(scheduler, scheduler.after(1.0, [&] { fired = true; }));
    }
    scheduler.advance(2.0);
    EXPECT_FALSE(fired);
}

TEST(SerialQueue, RunsInOrderAndSyncWaits) {
    std::vector<int> order;
    {
        SerialQueue queue("test");
        for (int i = 0; i < 100; ++i) queue.async([&order, i] { order.push_back(i); });
        queue.sync([&] { order.push_back(100); });
        EXPECT_EQ(order.size(), 101u);
        queue.sync([&] { queue.sync([&] { order.push_back(101); }); });  // nested sync on the queue itself
    }
    for (int i = 0; i < 102; ++i) ASSERT_EQ(order[i], i);
}
