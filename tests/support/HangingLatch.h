#pragma once
// A hold for a stand-in device that hangs: work that reaches wait() stays
// there until the test releases it. Should the code under test wait for that
// work without a bound, a watchdog releases it after a long while, so the
// test fails (forced()) instead of hanging. Share it (std::shared_ptr) with
// work that may outlive the test's own scope.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

class HangingLatch {
public:
    explicit HangingLatch(std::chrono::seconds watchdog = std::chrono::seconds(30))
        : m_watchdog([this, watchdog](std::stop_token stop) {
              std::unique_lock lock(m_mutex);
              if (m_changed.wait_for(lock, stop, watchdog, [this] { return m_released; })) return;
              if (stop.stop_requested()) return;
              m_forced = true;
              m_released = true;
              m_changed.notify_all();
          }) {}
    ~HangingLatch() {
        m_watchdog.request_stop();
        m_watchdog.join();
        release();
    }
    HangingLatch(const HangingLatch&) = delete;
    HangingLatch& operator=(const HangingLatch&) = delete;

    // The stand-in's hang.
    void wait() {
        std::unique_lock lock(m_mutex);
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    // The test waits until the stand-in hangs (a bound for a stuck test only).
    bool waitEntered(std::chrono::seconds bound = std::chrono::seconds(30)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [this] { return m_entered > 0; });
    }
    int entered() const {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    // Released by the watchdog: something waited for the hang without a bound.
    bool forced() const {
        std::lock_guard lock(m_mutex);
        return m_forced;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    int m_entered = 0;
    bool m_released = false;
    bool m_forced = false;
    std::jthread m_watchdog;  // last: started once the rest is set up
};
