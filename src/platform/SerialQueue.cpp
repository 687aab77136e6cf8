/*
 * Runs one worker thread that takes tasks from a shared Tasks deque in order, until stop() is set
 * and the deque is empty. async() appends under the mutex and wakes the thread. sync(), syncFor()
 * and finishFor() queue work and wait for it, and run it inline when called on the worker itself.
 * The thread holds its own reference to Tasks, so a detached worker keeps draining after the queue
 * is gone.
 */
#include "platform/SerialQueue.h"

#include <future>
#include <pthread.h>

QByteArray SerialQueue::threadName(const QString& label) {
    // The kernel keeps 15 bytes of a name; reverse-DNS labels differ at their end.
    const QByteArray name = label.toUtf8();
    // A 20-byte label "queue.video.encoding" becomes ".video.encoding".
    return name.size() <= kThreadNameBytes ? name : name.right(kThreadNameBytes);
}

SerialQueue::SerialQueue(QString label, const Clock& waitClock) : m_label(std::move(label)), m_waitClock(waitClock) {
    // The thread captures its own copy of the shared Tasks, not this, so it may outlive the queue.
    m_thread = std::thread([tasks = m_tasks] { run(tasks); });
    m_threadId = m_thread.get_id();
    pthread_setname_np(m_thread.native_handle(), threadName(m_label).constData());
}

SerialQueue::~SerialQueue() {
    stop();
    // The thread is no longer joinable after finishFor() let it go.
    if (!m_thread.joinable()) return;
    // Destroyed by its own work (the last owner let go on the queue): the
    // thread ends once that work returns.
    if (isCurrent())
        m_thread.detach();
    else
        m_thread.join();
}

void SerialQueue::stop() {
    {
        std::lock_guard lock(m_tasks->mutex);
        m_tasks->stopping = true;
    }
    m_tasks->wake.notify_all();
}

void SerialQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(m_tasks->mutex);
        m_tasks->queued.push_back(std::move(task));
    }
    m_tasks->wake.notify_one();
}

void SerialQueue::sync(const std::function<void()>& task) {
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    // Capturing by reference is fine here because the caller blocks until done is set.
    async([&] {
        task();
        done.set_value();
    });
    finished.wait();
}

bool SerialQueue::syncFor(std::chrono::milliseconds timeout, std::function<void()> task) {
    return syncFor<bool>(timeout, [task = std::move(task)] {
        task();
        return true;
    }).has_value();
}

bool SerialQueue::finishFor(std::chrono::milliseconds timeout) {
    // Because the queue runs in order, the empty task ends only after all earlier work has ended.
    if (isCurrent() || syncFor(timeout, [] {})) return true;
    stop();
    if (m_thread.joinable()) m_thread.detach();
    return false;
}

void SerialQueue::run(const std::shared_ptr<Tasks>& tasks) {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(tasks->mutex);
            tasks->wake.wait(lock, [&] { return tasks->stopping || !tasks->queued.empty(); });
            if (tasks->queued.empty()) return;  // stopping and drained
            task = std::move(tasks->queued.front());
            tasks->queued.pop_front();
        }
        // Tasks run outside the lock, so a task may call async() without deadlock.
        task();
    }
}
