/*
 * Runs the loop shared by the adaptive modes. baseStart resets the connections and their stats,
 * records the starting rate, and schedules a one-shot timer. After firstCheckDelay that timer
 * installs a repeating one at checkInterval and ticks once. Each tick copies each connection's
 * link counters into its StreamStats and then calls the mode's check(), which reads m_stats and
 * m_bitrateHistory and may call changeBitrate. The mutex keeps add, remove and stop apart from a
 * running tick.
 */
#include "live/StreamConditionerBase.h"

#include "live/LiveStreamEngine.h"

#include <algorithm>
#include <limits>

StreamConditionerBase::StreamConditionerBase(LiveStreamEngine* engine, Scheduler& scheduler, BitrateBounds bounds)
    : m_bounds(bounds), m_engine(engine), m_scheduler(scheduler) {}

StreamConditionerBase::~StreamConditionerBase() = default;

void StreamConditionerBase::addConnectionWithId(int32_t connection) {
    // A refused connection arrives as -1 and is ignored.
    if (connection < 0) return;
    std::lock_guard lock(m_lock);
    m_connectionIds.insert(connection);
    // Adding an id again resets its stats.
    m_stats[connection] = StreamStats{};
}

void StreamConditionerBase::removeConnectionWithId(int32_t connection) {
    std::lock_guard lock(m_lock);
    m_connectionIds.erase(connection);
    m_stats.erase(connection);
}

void StreamConditionerBase::startWithBitrate(int32_t bitsPerSecond, const std::vector<int32_t>& connections) {
    baseStart(bitsPerSecond, connections);
}

void StreamConditionerBase::baseStart(double bitsPerSecond, const std::vector<int32_t>& connections) {
    {
        std::lock_guard lock(m_lock);
        for (int32_t id : connections) m_stats[id] = StreamStats{};
        m_currentBitrate = bitsPerSecond;
        m_connectionIds = std::set<int32_t>(connections.begin(), connections.end());
        m_bitrateHistory.push_back({now(), m_currentBitrate});
    }
    // Cancels the schedule of any earlier start before the new one takes its place.
    m_checkTimer.reset();
    // The first check comes after the mode's delay, then every interval.
    m_checkTimer = ScheduledTimer(m_scheduler, m_scheduler.after(firstCheckDelay(), [this] {
        m_checkTimer.release();
        m_checkTimer = ScheduledTimer(m_scheduler, m_scheduler.every(checkInterval(), [this] { tick(); }));
        tick();
    }));
}

void StreamConditionerBase::stop() {
    m_checkTimer.reset();
    std::lock_guard lock(m_lock);
    m_stats.clear();
    m_connectionIds.clear();
}

void StreamConditionerBase::tick() {
    if (!m_engine) {
        m_checkTimer.reset();
        return;
    }
    // When add, remove or stop holds the lock, this tick is skipped and the next interval samples
    // again.
    std::unique_lock lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock() || m_connectionIds.empty()) return;
    for (int32_t id : m_connectionIds) {
        auto stats = m_stats.find(id);
        if (stats == m_stats.end()) continue;
        // Counts above INT64_MAX are held at that value, so the cast can never turn negative.
        const auto counter = [](uint64_t v) {
            return int64_t(std::min<uint64_t>(v, uint64_t(std::numeric_limits<int64_t>::max())));
        };
        // The link's own counters: RTMP acknowledgements come a window at a time and
        // would hide a backlog smaller than the window.
        const LinkTraffic traffic = m_engine->linkTraffic(id);
        const int64_t sent = counter(traffic.sent);
        const int64_t delivered = counter(traffic.delivered);
        stats->second.avgSent.add(sent);
        stats->second.avgDelivered.add(delivered);
        stats->second.totalSent = sent;
        stats->second.totalDelivered = delivered;
    }
    check();
}

// With bounds of 500 k and 4 M, 6 M becomes 4 M and 200 k becomes 500 k. A maximum of 0 sets no
// cap, and the minimum wins if it exceeds the maximum.
double StreamConditionerBase::clamped(double bitsPerSecond) const {
    double rate = bitsPerSecond;
    if (m_bounds.maximum > 0) rate = std::min(rate, m_bounds.maximum);
    return std::max(rate, m_bounds.minimum);
}

void StreamConditionerBase::changeBitrate(double bitsPerSecond) {
    // The history and m_currentBitrate keep the uncapped value, while the engine gets at most
    // INT32_MAX; a rate of 3e9 reaches it as 2147483647.
    m_bitrateHistory.push_back({now(), bitsPerSecond});
    const double capped = std::min(bitsPerSecond, double(std::numeric_limits<int32_t>::max()));
    if (m_engine) m_engine->updateBitrate(int32_t(capped));
    m_currentBitrate = bitsPerSecond;
}
