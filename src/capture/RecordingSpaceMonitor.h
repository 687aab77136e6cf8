#pragma once
#include "capture/TQUtils.h"
#include "platform/Scheduler.h"

#include <cstdint>
#include <functional>

// Watches the free space while a recording runs. It reports once, and then
// stops looking, when what is left would not hold the recording until the
// check after next at the current bit rate (TQUtils::freeSpaceNeededWhileRecording):
// a fixed small margin lets the disk fill in the middle of a file.
//
// The checks run on the scheduler's thread, and so does the report. The
// report may stop or destroy the monitor.
class RecordingSpaceMonitor {
public:
    using FreeBytes = std::function<int64_t()>;
    using BitRate = std::function<double()>;  // Mbit/s, read at every check
    using LowSpace = std::function<void(int64_t freeBytes, int64_t neededBytes)>;

    RecordingSpaceMonitor(Scheduler& scheduler, BitRate bitRate, LowSpace lowSpace,
                          FreeBytes freeBytes = defaultFreeBytes(),
                          double checkInterval = TQUtils::kFreeSpaceCheckInterval);
    RecordingSpaceMonitor(const RecordingSpaceMonitor&) = delete;
    RecordingSpaceMonitor& operator=(const RecordingSpaceMonitor&) = delete;

    // Checks at once (a recording that cannot reach the first check is
    // reported before it fills the disk), then every check interval.
    // Starting again restarts the interval and allows one more report.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    double checkInterval() const { return m_interval; }
    int64_t neededBytes() const;

    static FreeBytes defaultFreeBytes();

private:
    // False when it reported (the monitor may be gone then).
    bool check();

    Scheduler& m_scheduler;
    BitRate m_bitRate;
    LowSpace m_lowSpace;
    FreeBytes m_freeBytes;
    double m_interval;
    ScheduledTimer m_timer;
};
