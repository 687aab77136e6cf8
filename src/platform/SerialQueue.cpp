#include "platform/SerialQueue.h"

#include <future>
#include <pthread.h>

QByteArray SerialQueue::threadName(const QString& label) {
    // The kernel keeps 15 bytes of a name; reverse-DNS labels differ at their end.
    const QByteArray name = label.toUtf8();
    return name.size() <= kThreadNameBytes ? name : name.right(kThreadNameBytes);
}

SerialQueue::SerialQueue(QString label) : m_label(std::move(label)) {
    m_thread = std::thread([this] { run(); });
    pthread_setname_np(m_thread.native_handle(), threadName(m_label).constData());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void SerialQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void SerialQueue::sync(const std::function<void()>& task) {
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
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

void SerialQueue::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty()) return;  // stopping and drained
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}
