#pragma once
#include <cstdint>
#include <functional>

// Time the system grants before it suspends: the desktop's stand-in for a
// phone's background execution time. A task is held open until ended; its
// expiration handler runs (on the GUI thread) just before the time runs out.
class BackgroundTasks {
public:
    using TaskId = uint64_t;
    static constexpr TaskId kInvalidTask = 0;
    virtual ~BackgroundTasks() = default;
    virtual TaskId beginBackgroundTask(std::function<void()> expirationHandler) = 0;
    virtual void endBackgroundTask(TaskId id) = 0;
    // Seconds left before the system goes on without us; large when no deadline is pending.
    virtual double backgroundTimeRemaining() const = 0;
    // Whether there is work that needs background time should the system go
    // away now (a recording or a stream runs); without it none is granted.
    virtual void setHoldsSleepDelay(bool hold) { (void)hold; }
};
