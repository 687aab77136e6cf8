#pragma once
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A dispatch queue: one worker thread that runs submitted work in order.
// Destruction finishes the work already queued, then joins the thread.
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;
    ~SerialQueue();

    void async(std::function<void()> task);
    // Runs `task` on the queue and waits for it; runs it at once when called
    // from the queue itself (so nested use cannot deadlock).
    void sync(const std::function<void()>& task);
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }
    const QString& label() const { return m_label; }

private:
    void run();
    const QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};
