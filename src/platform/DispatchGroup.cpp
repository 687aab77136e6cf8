/*
 * All state sits under one mutex. leave() swaps the waiting tasks out under the lock and hands
 * them to their queues after unlocking, so no queue is called while the group's lock is held.
 */
#include "platform/DispatchGroup.h"

void DispatchGroup::enter() {
    std::lock_guard lock(m_mutex);
    ++m_count;
}

void DispatchGroup::leave() {
    std::vector<std::pair<SerialQueue*, std::function<void()>>> ready;
    {
        std::lock_guard lock(m_mutex);
        if (m_count == 0) return;
        // Only the leave that brings the count to zero releases the waiters; earlier ones return
        // here.
        if (--m_count > 0) return;
        ready.swap(m_waiting);
    }
    // waitFor's predicate rechecks the count, so an enter() that lands before a woken waiter runs
    // keeps it waiting.
    m_empty.notify_all();
    for (auto& [queue, task] : ready) queue->async(std::move(task));
}

void DispatchGroup::notify(SerialQueue& queue, std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        if (m_count > 0) {
            m_waiting.emplace_back(&queue, std::move(task));
            return;
        }
    }
    queue.async(std::move(task));
}

bool DispatchGroup::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_empty.wait_for(lock, timeout, [this] { return m_count == 0; });
}

bool DispatchGroup::isEmpty() const {
    std::lock_guard lock(m_mutex);
    return m_count == 0;
}
