#pragma once
#include "live/StreamConditioner.h"
#include "live/TrafficHistory.h"
#include "platform/Scheduler.h"

#include <map>
#include <mutex>
#include <set>
#include <vector>

class LiveStreamEngine;

// One bit-rate decision.
struct BitrateHistory {
    double ts = 0;       // clock seconds
    double bitrate = 0;  // bits per second
};

// The bit rates a conditioner may set: never above the stream's configured rate,
// never below its quality preset's minimum (0: no minimum of the preset's own).
struct BitrateBounds {
    double minimum = 0;
    double maximum = 0;
};

// Shared by the three adaptive modes: the connections and their byte counters, the
// check timer on the main run loop, the history of decisions and the change of rate.
// Main thread only; the lock keeps a tick from running into a stop or a connection
// change, and a tick that finds it taken is skipped.
class StreamConditionerBase : public StreamConditioner {
public:
    StreamConditionerBase(LiveStreamEngine* engine, Scheduler& scheduler, BitrateBounds bounds);
    ~StreamConditionerBase() override;

    void addConnectionWithId(int32_t connection) override;
    void removeConnectionWithId(int32_t connection) override;
    void startWithBitrate(int32_t bitsPerSecond, const std::vector<int32_t>& connections) override;
    void stop() override;

    double currentBitrate() const { return m_currentBitrate; }
    const std::vector<BitrateHistory>& bitrateHistory() const { return m_bitrateHistory; }
    // The engine went away: the next tick ends the timer.
    void forgetEngine() { m_engine = nullptr; }

protected:
    // The mode's first check delay and check interval (seconds).
    virtual double firstCheckDelay() const = 0;
    virtual double checkInterval() const = 0;
    // Runs under the lock after the counters were read.
    virtual void check() = 0;

    // The base start without any mode step: the history starts at `bitsPerSecond`.
    void baseStart(double bitsPerSecond, const std::vector<int32_t>& connections);
    void changeBitrate(double bitsPerSecond);
    double now() const { return m_scheduler.clock().now(); }
    double clamped(double bitsPerSecond) const;

    std::map<int32_t, StreamStats> m_stats;
    std::set<int32_t> m_connectionIds;
    std::vector<BitrateHistory> m_bitrateHistory;
    double m_currentBitrate = 0;
    BitrateBounds m_bounds;
    LiveStreamEngine* m_engine;

private:
    void tick();

    Scheduler& m_scheduler;
    std::mutex m_lock;
    ScheduledTimer m_checkTimer;
};
