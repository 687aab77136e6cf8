/*
 * Implements the free-space watch. start() checks at once and, only if that check passes, has the
 * scheduler run check() at every interval. check() compares the free bytes with what TQUtils needs
 * for the current bit rate and interval; on a shortfall it cancels the timer before it calls the
 * report.
 */
#include "capture/RecordingSpaceMonitor.h"

#include "app/TQDisk.h"

#include <utility>

RecordingSpaceMonitor::RecordingSpaceMonitor(Scheduler& scheduler, BitRate bitRate, LowSpace lowSpace,
                                             FreeBytes freeBytes, double checkInterval)
    : m_scheduler(scheduler),
      m_bitRate(std::move(bitRate)),
      m_lowSpace(std::move(lowSpace)),
      m_freeBytes(std::move(freeBytes)),
      m_interval(checkInterval > 0.0 ? checkInterval : TQUtils::kFreeSpaceCheckInterval) {}

RecordingSpaceMonitor::FreeBytes RecordingSpaceMonitor::defaultFreeBytes() {
    return [] { return TQDisk::freeDiskSpaceInBytes(); };
}

int64_t RecordingSpaceMonitor::neededBytes() const {
    // Without a bit-rate source the rate counts as 0 Mbit/s.
    return TQUtils::freeSpaceNeededWhileRecording(m_bitRate ? m_bitRate() : 0.0, m_interval);
}

void RecordingSpaceMonitor::start() {
    // Any earlier timer is cancelled first, so a restart never leaves two repeating checks
    // running.
    stop();
    if (!check()) return;
    m_timer = ScheduledTimer(m_scheduler, m_scheduler.every(m_interval, [this] { check(); }));
}

void RecordingSpaceMonitor::stop() {
    m_timer.reset();
}

bool RecordingSpaceMonitor::check() {
    // Without a free-space source the disk counts as empty, so the first check reports.
    const int64_t free = m_freeBytes ? m_freeBytes() : 0;
    const int64_t needed = neededBytes();
    if (free >= needed) return true;
    // Stop before reporting: the report may end the recording and destroy us.
    stop();
    if (m_lowSpace) {
        // The handler is copied before it is called, since the report may destroy this monitor and
        // the member along with it.
        const LowSpace report = m_lowSpace;
        report(free, needed);
    }
    return false;
}
