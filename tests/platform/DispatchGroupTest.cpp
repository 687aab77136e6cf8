/*
 * Tests DispatchGroup's member count. The notify block runs on its queue only once every enter has
 * been matched by a leave, and a leave with no matching enter does not take the count below zero.
 * queue.sync with an empty block waits for blocks already queued, so the future or counter can be
 * checked afterwards without waiting.
 */
#include "platform/DispatchGroup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using namespace std::chrono_literals;

TEST(DispatchGroupTest, NotifyRunsOnceTheLastMemberLeaves) {
    SerialQueue queue("group test");
    DispatchGroup group;
    group.enter();
    group.enter();
    std::promise<void> ran;
    auto done = ran.get_future();
    group.notify(queue, [&] { ran.set_value(); });
    group.leave();
    queue.sync([] {});
    EXPECT_EQ(done.wait_for(0s), std::future_status::timeout) << "one member is still in";
    EXPECT_FALSE(group.isEmpty());
    group.leave();
    queue.sync([] {});
    EXPECT_EQ(done.wait_for(0s), std::future_status::ready);
    EXPECT_TRUE(group.waitFor(0ms));
}

TEST(DispatchGroupTest, AnEmptyGroupNotifiesAtOnceAndAnExtraLeaveIsIgnored) {
    SerialQueue queue("group test");
    DispatchGroup group;
    group.leave();  // without an enter: the count must not go below zero
    group.enter();
    EXPECT_FALSE(group.isEmpty()) << "the extra leave was counted";
    group.leave();
    int runs = 0;
    // Registered while the count is already zero, so the block is queued at once and runs once.
    group.notify(queue, [&] { ++runs; });
    queue.sync([] {});
    EXPECT_EQ(runs, 1);
}

}  // namespace
