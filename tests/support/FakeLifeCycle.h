#pragma once
#include "platform/BackgroundTasks.h"
#include "platform/Clock.h"
#include "platform/IdleInhibitor.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

// Background time that runs down on the manual clock from `deadline` (the
// moment the system would go on without us); none pending while negative.
struct FakeBackgroundTasks final : BackgroundTasks {
    const ManualClock& clock;
    double deadline = -1;
    int begun = 0, ended = 0;
    bool holdsDelay = false;
    std::function<void()> expiration;
    explicit FakeBackgroundTasks(const ManualClock& c) : clock(c) {}
    TaskId beginBackgroundTask(std::function<void()> handler) override {
        ++begun;
        expiration = std::move(handler);
        return 42;
    }
    void endBackgroundTask(TaskId id) override {
        EXPECT_EQ(id, 42u);
        ++ended;
    }
    double backgroundTimeRemaining() const override {
        return deadline < 0 ? std::numeric_limits<double>::max() : deadline - clock.now();
    }
    void setHoldsSleepDelay(bool hold) override { holdsDelay = hold; }
};

struct FakeIdle final : IdleInhibitor {
    bool disabled = false;
    void setIdleTimerDisabled(bool d) override { disabled = d; }
    bool idleTimerDisabled() const override { return disabled; }
};
