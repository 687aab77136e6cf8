#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The last few per-tick increases of a byte counter, for a running mean.
class TrafficHistory {
public:
    static constexpr size_t kCapacity = 10;

    // A counter that did not grow (or went back, after a reconnect) adds 0.
    void add(int64_t counter) {
        const int64_t delta = counter > m_prev ? counter - m_prev : 0;
        if (m_values.size() < kCapacity) m_values.push_back(delta);
        else m_values[m_pos] = delta;
        m_pos = (m_pos + 1) % kCapacity;
        m_prev = counter;
    }
    double mean() const {
        if (m_values.empty()) return 0;
        double sum = 0;
        for (int64_t v : m_values) sum += double(v);
        return sum / double(m_values.size());
    }
    size_t count() const { return m_values.size(); }

private:
    std::vector<int64_t> m_values;
    size_t m_pos = 0;
    int64_t m_prev = 0;
};

// What a conditioner knows of one connection.
struct StreamStats {
    TrafficHistory avgSent;
    TrafficHistory avgDelivered;
    int64_t totalSent = 0;
    int64_t totalDelivered = 0;
    double prevLatency = 0;
    double lastLatency = 0;

    // The backlog: bytes given to the connection that the server's TCP has not taken.
    int64_t bytesInFlight() const { return totalSent > totalDelivered ? totalSent - totalDelivered : 0; }
};
