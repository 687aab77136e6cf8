#pragma once
#include "platform/streaming/StreamingEngineDelegate.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// Records the engine's connection-state callbacks and lets a test wait for one.
class StateRecorder : public StreamingEngineDelegate {
public:
    struct Event {
        int32_t connection;
        int state;
        int status;
        QVariantMap info;
    };

    void connectionStateDidChange(int32_t connection, ConnectionState state, ConnectionStatus status,
                                  const QVariantMap& info) override {
        std::lock_guard lock(m_mutex);
        m_events.push_back({connection, int(state), int(status), info});
        m_changed.notify_all();
    }

    // Waits until `connection` reports `state`; the event, or one with state -1
    // on time-out. The default bound only ends a stuck test (a busy machine
    // only takes longer); a bound of 0 reads what has come so far.
    static constexpr double kStuck = 60.0;
    Event waitFor(int32_t connection, int state, double seconds = kStuck) {
        std::unique_lock lock(m_mutex);
        Event found{connection, -1, -1, {}};
        m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] {
            for (const Event& e : m_events)
                if (e.connection == connection && e.state == state) {
                    found = e;
                    return true;
                }
            return false;
        });
        return found;
    }

    std::vector<int> states(int32_t connection) {
        std::lock_guard lock(m_mutex);
        std::vector<int> out;
        for (const Event& e : m_events)
            if (e.connection == connection) out.push_back(e.state);
        return out;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};
