#pragma once
#include "platform/Clock.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// A dispatch queue: one worker thread, named after the label so `top -H`
// tells the queues apart, that runs submitted work in order.
// Destruction finishes the work already queued, then joins the thread (or,
// after finishFor() let it go, leaves it to end on its own).
// The bounded waits are measured on `waitClock` (tests pass a manual one, so
// a bound passes only when the test moves it).
class SerialQueue {
public:
    explicit SerialQueue(QString label, const Clock& waitClock = SteadyClock::shared());
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;
    ~SerialQueue();

    void async(std::function<void()> task);
    // Runs `task` on the queue and waits for it; runs it at once when called
    // from the queue itself (so nested use cannot deadlock). Unbounded: not
    // for the GUI thread, which uses syncFor().
    void sync(const std::function<void()>& task);

    // Runs `task` on the queue and waits for its result at most `timeout`;
    // nothing when the wait ends first. The task is not cancelled: it runs to
    // its end later and then hands its result to `late` on the queue, so the
    // caller can undo what it did. Both must therefore own what they use
    // (no references to the caller's locals). From the queue itself the task
    // runs at once.
    template <class T>
    std::optional<T> syncFor(std::chrono::milliseconds timeout, std::function<T()> task,
                             std::function<void(T)> late = {});
    // The same for work without a result: true when it ended in time.
    bool syncFor(std::chrono::milliseconds timeout, std::function<void()> task);

    // Waits at most `timeout` for the work queued so far. When it has not
    // ended by then the thread is let go: it finishes the queued work on its
    // own and ends, and the destructor no longer waits for it. That work must
    // then own what it uses (hand it over with async() first). True when the
    // work ended in time. Meant as the owner's last call before it goes.
    bool finishFor(std::chrono::milliseconds timeout);

    bool isCurrent() const { return std::this_thread::get_id() == m_threadId; }
    const QString& label() const { return m_label; }
    // The worker thread's name: the label, or its last 15 bytes when longer.
    static QByteArray threadName(const QString& label);
    static constexpr qsizetype kThreadNameBytes = 15;

private:
    // Shared with the thread, which may outlive the queue once let go.
    struct Tasks {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> queued;
        bool stopping = false;
    };
    static void run(const std::shared_ptr<Tasks>& tasks);
    void stop();
    const QString m_label;
    const Clock& m_waitClock;
    const std::shared_ptr<Tasks> m_tasks = std::make_shared<Tasks>();
    std::thread m_thread;
    std::thread::id m_threadId;
};

template <class T>
std::optional<T> SerialQueue::syncFor(std::chrono::milliseconds timeout, std::function<T()> task,
                                      std::function<void(T)> late) {
    if (isCurrent()) return task();
    // Shared by the waiter and the task: whichever comes second decides
    // whether the result is the caller's or goes to `late`.
    struct Handover {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> result;
        bool abandoned = false;
    };
    auto handover = std::make_shared<Handover>();
    async([handover, task = std::move(task), late = std::move(late)] {
        T result = task();
        {
            std::lock_guard lock(handover->mutex);
            if (!handover->abandoned) {
                handover->result.emplace(std::move(result));
                handover->done.notify_all();
                return;
            }
        }
        if (late) late(std::move(result));
    });
    // The clock is read again at each wake: one moved by another thread ends
    // the wait at the next wake.
    const double bound = std::chrono::duration<double>(timeout).count();
    const double deadline = m_waitClock.now() + bound;
    std::unique_lock lock(handover->mutex);
    for (double left = bound; !handover->result.has_value(); left = deadline - m_waitClock.now()) {
        if (left <= 0) {
            handover->abandoned = true;
            break;
        }
        handover->done.wait_for(lock, std::chrono::duration<double>(left));
    }
    return std::move(handover->result);
}
