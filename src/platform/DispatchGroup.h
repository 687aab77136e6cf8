#pragma once
#include "platform/SerialQueue.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// A count of work in flight that others can wait for: enter() before the
// work starts, leave() when it is done; notify() runs a task on a queue once
// the count is back to zero (at once when it is zero already). Thread-safe.
class DispatchGroup {
public:
    DispatchGroup() = default;
    DispatchGroup(const DispatchGroup&) = delete;
    DispatchGroup& operator=(const DispatchGroup&) = delete;

    void enter();
    // A leave without an enter is ignored.
    void leave();
    // The queue must outlive the group's next return to zero.
    void notify(SerialQueue& queue, std::function<void()> task);
    // True when the count reached zero within the timeout.
    bool waitFor(std::chrono::milliseconds timeout);
    bool isEmpty() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_empty;
    int m_count = 0;
    std::vector<std::pair<SerialQueue*, std::function<void()>>> m_waiting;
};
