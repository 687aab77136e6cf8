#include "platform/SerialQueue.h"
#include "support/AtomicManualClock.h"

#include <future>
#include <thread>
#include <pthread.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A task that holds the queue until the test lets it go.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::function<void()> blocker() {
        return [opened = opened] { opened.wait(); };
    }
};

}  // namespace

TEST(SerialQueue, BoundedWaitReturnsTheResultOfATaskThatEndsInTime) {
    SerialQueue queue(QStringLiteral("test queue"));
    EXPECT_EQ(queue.syncFor<int>(10s, [] { return 7; }), std::optional<int>(7));
    EXPECT_TRUE(queue.syncFor(10s, [] {}));
}

// The wait gives up while the queue is held; the task still runs once the
// queue is free and hands its result to `late` instead of the gone caller.
TEST(SerialQueue, BoundedWaitGivesUpOnAHeldQueueAndTheResultGoesToLate) {
    SerialQueue queue(QStringLiteral("test queue"));
    Gate gate;
    queue.async(gate.blocker());
    auto lateResult = std::make_shared<std::promise<int>>();
    const std::optional<int> result = queue.syncFor<int>(
        1ms, [] { return 42; }, [lateResult](int value) { lateResult->set_value(value); });
    EXPECT_FALSE(result.has_value());
    bool plainRan = false;
    EXPECT_FALSE(queue.syncFor(1ms, [&plainRan] { plainRan = true; }));

    gate.open.set_value();
    EXPECT_EQ(lateResult->get_future().get(), 42);
    queue.sync([] {});
    EXPECT_TRUE(plainRan) << "not cancelled: it runs after the queue is free";
}

// Measured on a manual clock, the bound passes when that clock moves, and
// not while only real time passes (the task here outlasts the bound in real
// time and is still waited for).
TEST(SerialQueue, ABoundMeasuredOnAManualClockPassesOnlyWhenThatClockMoves) {
    AtomicManualClock clock;
    SerialQueue queue(QStringLiteral("test queue"), clock);
    EXPECT_EQ(queue.syncFor<int>(1ms,
                                 [] {
                                     std::this_thread::sleep_for(50ms);
                                     return 7;
                                 }),
              std::optional<int>(7));

    Gate gate;
    queue.async(gate.blocker());
    std::promise<void> waiting;
    auto waited = std::async(std::launch::async, [&] {
        waiting.set_value();
        return queue.syncFor(1ms, [] {});
    });
    waiting.get_future().wait();
    // Moved on until the wait has given up (a wait that starts after a move
    // measures from there); the queue is held all along.
    while (waited.wait_for(1ms) != std::future_status::ready) clock.advance(0.001);
    EXPECT_FALSE(waited.get());
    gate.open.set_value();
}

TEST(SerialQueue, BoundedWaitFromTheQueueItselfRunsAtOnce) {
    SerialQueue queue(QStringLiteral("test queue"));
    std::optional<int> inner;
    queue.sync([&] { inner = queue.syncFor<int>(0ms, [] { return 3; }); });
    EXPECT_EQ(inner, std::optional<int>(3));
}

// A queue whose work hangs is let go after the bound: its owner goes at once,
// and the work, which owns what it uses, still runs to its end afterwards.
TEST(SerialQueue, FinishForLetsAHeldQueueGoAndItsWorkEndsLater) {
    Gate gate;
    auto ranAfter = std::make_shared<std::promise<void>>();
    auto queue = std::make_unique<SerialQueue>(QStringLiteral("test queue"));
    EXPECT_TRUE(queue->finishFor(10s)) << "nothing queued yet";
    queue->async(gate.blocker());
    queue->async([ranAfter] { ranAfter->set_value(); });
    EXPECT_FALSE(queue->finishFor(1ms));
    queue.reset();  // does not wait for the held work

    gate.open.set_value();
    ranAfter->get_future().get();  // the queued work still runs
}

// The last owner may let go on the queue itself (a task holding it): the
// queue then goes without joining its own thread.
TEST(SerialQueue, QueueDestroyedByItsOwnWorkDoesNotWaitForItself) {
    auto queue = std::make_shared<SerialQueue>(QStringLiteral("test queue"));
    auto destroyedOnQueue = std::make_shared<std::promise<bool>>();
    std::weak_ptr<SerialQueue> watch = queue;
    Gate gate;
    queue->async([queue, destroyedOnQueue, opened = gate.opened]() mutable {
        opened.wait();  // until the test has let go of its own share
        const bool last = queue.use_count() == 1 && queue->isCurrent();
        queue.reset();
        destroyedOnQueue->set_value(last);
    });
    queue.reset();
    gate.open.set_value();
    EXPECT_TRUE(destroyedOnQueue->get_future().get());
    EXPECT_TRUE(watch.expired());
}

TEST(SerialQueue, WorkerThreadIsNamedAfterTheLabel) {
    struct Case {
        const char* label;
        const char* name;
    };
    for (const Case& c : {Case{"session queue", "session queue"},
                          Case{"com.vardloe.liveSession.Queue", "veSession.Queue"},
                          Case{"com.vardloe.liveSession.release", "Session.release"}}) {
        SCOPED_TRACE(c.label);
        SerialQueue queue(QString::fromLatin1(c.label));
        char name[32] = {};
        queue.sync([&] { pthread_getname_np(pthread_self(), name, sizeof name); });
        EXPECT_STREQ(name, c.name);
    }
}
