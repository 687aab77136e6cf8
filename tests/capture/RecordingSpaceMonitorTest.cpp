/*
 * Tests a monitor that checks free disk space on a schedule against what the recording still
 * needs, and reports once and stops when space runs short. Time is a manual clock and scheduler,
 * and the bit rate and free space come from lambdas the tests change between advances. The needed
 * bytes are two check intervals at the current bit rate (20 s by default): 8 Mbit/s is 1,000,000
 * bytes a second, so 40,000,000 bytes. With a bit rate of zero, a plain 1 MiB margin is used.
 * Reports are kept with their time since the test began.
 */
#include "capture/RecordingSpaceMonitor.h"

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The margin the monitor needs when the bit rate is zero.
constexpr int64_t kMebibyte = 1'048'576;

struct Report {
    double at;
    int64_t free, needed;
};

// A disk that fills at the recording's bit rate from a given free space.
struct FillingDisk {
    const ManualClock& clock;
    int64_t startFree;
    double megabitsPerSecond;
    // Read when the disk is made; clock is the first member, so it is bound by then.
    double startTime = clock.now();
    int64_t free() const {
        const double written = (clock.now() - startTime) * megabitsPerSecond * 1e6 / 8.0;
        // Clamped so a disk that has filled reports zero instead of a negative count.
        return std::max<int64_t>(0, startFree - static_cast<int64_t>(written));
    }
};

struct MonitorFixture : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    // Reset for each pass of a looping test so report times start from zero.
    double startTime = clock.now();
    std::vector<Report> reports;
    // Reports with their time since the test began.
    RecordingSpaceMonitor::LowSpace recorder() {
        return [this](int64_t free, int64_t needed) { reports.push_back({clock.now() - startTime, free, needed}); };
    }
};

TEST_F(MonitorFixture, FillingDiskStopsTheRecordingOnceBeforeItIsFull) {
    // At rate r the disk holds 310 s of recording, so after t seconds it has (310 − t) s left,
    // against the 40 s needed. The check at 260 s sees 50 s left; the one at 280 s sees 30 s, too
    // little but still more than one interval.
    for (double rate : {8.0, 50.0}) {
        SCOPED_TRACE(rate);
        reports.clear();
        startTime = clock.now();
        // Room for a little over five minutes at this rate.
        const FillingDisk disk{clock, static_cast<int64_t>(rate * 1e6 / 8.0 * 310.0), rate};
        RecordingSpaceMonitor monitor(scheduler, [rate] { return rate; }, recorder(), [&disk] { return disk.free(); });
        monitor.start();
        // Runs well past the moment the disk fills, so a second report would show up.
        scheduler.advance(600.0);

        ASSERT_EQ(reports.size(), 1u);
        const int64_t bytesPerInterval = static_cast<int64_t>(rate * 1e6 / 8.0 * 20.0);
        EXPECT_EQ(reports[0].needed, 2 * bytesPerInterval);
        EXPECT_LT(reports[0].free, reports[0].needed);
        // Reported at the first check that would not see the next one through, with room to finish the file.
        EXPECT_DOUBLE_EQ(reports[0].at, 280.0);
        EXPECT_GE(reports[0].free, bytesPerInterval);
        EXPECT_FALSE(monitor.isRunning());
        // Once it has reported, the monitor leaves no further check queued.
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
}

// What a margin of 1 MiB alone does with the same disk: the disk is full before anyone notices.
TEST_F(MonitorFixture, MarginAloneNoticesOnlyAfterTheDiskFilled) {
    // At 8 Mbit/s, 310,000,000 bytes last 310 s. With rate 0 only 1,048,576 bytes are needed: the
    // check at 300 s still sees 10,000,000 bytes and the check at 320 s sees an empty disk.
    const FillingDisk disk{clock, static_cast<int64_t>(1e6 * 310.0), 8.0};
    RecordingSpaceMonitor monitor(scheduler, [] { return 0.0; }, recorder(), [&disk] { return disk.free(); });
    monitor.start();
    scheduler.advance(600.0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].needed, kMebibyte);
    EXPECT_DOUBLE_EQ(reports[0].at, 320.0);
    EXPECT_EQ(reports[0].free, 0);
}

TEST_F(MonitorFixture, BitRateIsReadAtEveryCheck) {
    double rate = 8.0;
    int64_t free = 100'000'000;
    RecordingSpaceMonitor monitor(scheduler, [&rate] { return rate; }, recorder(), [&free] { return free; });
    monitor.start();
    // Checks at 0, 20, 40 and 60 s use 8 Mbit/s and find 100,000,000 bytes enough.
    scheduler.advance(60.0);
    EXPECT_TRUE(reports.empty());
    rate = 50.0;  // needs 250 MB from the next check on
    scheduler.advance(20.0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].needed, 250'000'000);
    // The check at 80 s reads the new rate: 50 Mbit/s is 6,250,000 bytes a second, times 40 s.
    EXPECT_DOUBLE_EQ(reports[0].at, 80.0);
}

TEST_F(MonitorFixture, TooLittleSpaceAtStartIsReportedAtOnce) {
    // One byte under the 40,000,000 needed at 8 Mbit/s, so start() reports before any time passes.
    RecordingSpaceMonitor monitor(scheduler, [] { return 8.0; }, recorder(), [] { return int64_t{39'999'999}; });
    monitor.start();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_DOUBLE_EQ(reports[0].at, 0.0);
    EXPECT_FALSE(monitor.isRunning());
    scheduler.advance(100.0);
    EXPECT_EQ(reports.size(), 1u);

    // Starting again allows one more report.
    monitor.start();
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(MonitorFixture, StoppedMonitorNeverReports) {
    int64_t free = 100'000'000;
    RecordingSpaceMonitor monitor(scheduler, [] { return 8.0; }, recorder(), [&free] { return free; });
    monitor.start();
    EXPECT_TRUE(monitor.isRunning());
    scheduler.advance(30.0);
    monitor.stop();
    // Emptying the disk after stop must not bring a report.
    free = 0;
    scheduler.advance(100.0);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// The report resets the unique_ptr that owns the monitor from inside its own callback. The test
// expects exactly one report and no check left queued afterwards.
TEST_F(MonitorFixture, ReportMayDestroyTheMonitor) {
    int64_t free = 100'000'000;
    std::unique_ptr<RecordingSpaceMonitor> monitor;
    monitor = std::make_unique<RecordingSpaceMonitor>(
        scheduler, [] { return 8.0; },
        [&](int64_t, int64_t) {
            reports.push_back({clock.now(), 0, 0});
            monitor.reset();  // the recording stops and lets go of its monitor
        },
        [&free] { return free; });
    monitor->start();
    // At the first check (20 s) ten bytes are far below the 40,000,000 needed.
    free = 10;
    scheduler.advance(100.0);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(monitor, nullptr);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(MonitorFixture, UsesTheCheckIntervalGiven) {
    int64_t free = 100'000'000;
    RecordingSpaceMonitor monitor(scheduler, [] { return 8.0; }, recorder(), [&free] { return free; }, 5.0);
    // At 8 Mbit/s with a 5 s interval: 1,000,000 bytes a second times 5 s times two.
    EXPECT_EQ(monitor.neededBytes(), 10'000'000);
    monitor.start();
    free = 9'999'999;
    // One byte short of the need, but the first scheduled check falls at 5.0 s, not before.
    scheduler.advance(4.9);
    EXPECT_TRUE(reports.empty());
    scheduler.advance(0.1);
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
