/*
 * Tests the export progress poll, which reads the merger's status through a callback, drives the
 * progress HUD and passes values to a report callback. The fixture counts each read and records
 * each report with the number of the direct poll that caused it. A third callback's value picks
 * the waiting text. The first test drives polls through the manual scheduler; the rest call
 * updateExportDisplay directly through pollWith. Reported values are percentages, -1 for a stall
 * and 101 for completion.
 */
#include "capture/ExportProgressPoll.h"

#include "capture/ProgressHud.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {
using MergeStatus = MovieMerger::Status;

// Members are built in declaration order, and the scheduler, HUD and watcher each take an earlier
// member by reference, so this order must stay.
struct ExportProgressPollTest : ::testing::Test {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    ProgressHud hud{scheduler};
    ExportProgressPoll::Reading reading{MergeStatus::Exporting, 0};
    int draw = 0;
    int reads = 0;
    std::vector<std::pair<int, int>> reports;  // poll number, value
    // Only pollWith advances this, so it numbers direct polls only.
    int poll = 0;
    ExportProgressPoll watcher{scheduler, hud,
                               [this] {
                                   ++reads;
                                   return reading;
                               },
                               [this](int value) { reports.emplace_back(poll, value); }, [this] { return draw; }};

    void SetUp() override {
        hud.show(nullptr, ProgressHud::Mode::Indeterminate, "Creating Video...");
        watcher.start();
    }
    void pollWith(MergeStatus status, float progress) {
        reading = {status, progress};
        ++poll;
        watcher.updateExportDisplay();
    }
};

// Polls fall at 0.2, 0.4, 0.6, 0.8 and 1.0 s, five reads, with 0.01 to spare past the fifth; after
// Completed, one more read at 1.2 s stops the poll and later time adds none.
TEST_F(ExportProgressPollTest, PollsEveryFifthOfASecondOnTheSchedulerUntilTheExportEnds) {
    scheduler.advance(1.01);
    EXPECT_EQ(reads, 5);
    reading = {MergeStatus::Completed, 1};
    scheduler.advance(0.2);
    EXPECT_FALSE(watcher.running());
    scheduler.advance(2.0);
    EXPECT_EQ(reads, 6);
}

// Progress changes on every poll; the first report is poll 1 with int(1.5625) = 1, and if the
// others fell on polls 16 and 31 they would carry 25 and 48.
TEST_F(ExportProgressPollTest, ProgressIsReportedAtOnceAndThenAtMostEveryFifteenPolls) {
    for (int i = 1; i <= 40; ++i) pollWith(MergeStatus::Exporting, float(i) / 64);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], std::make_pair(1, int(float(1) / 64 * 100)));
    for (size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].first - reports[i - 1].first, 15);
        EXPECT_EQ(reports[i].second, int(float(reports[i].first) / 64 * 100));
    }
    // The HUD follows every change.
    EXPECT_EQ(hud.state().mode, ProgressHud::Mode::AnnularDeterminate);
    EXPECT_EQ(hud.state().label, "Creating Video...");
    EXPECT_FLOAT_EQ(hud.state().progress, 40.0f / 64);
}

// Each round's first poll differs from the previous round's value, so it counts as a change; the
// 40 unchanged polls that follow give -1 at polls 17 and 33, one per 16 polls. draw values 0 and 3
// pick the same text.
TEST_F(ExportProgressPollTest, SixteenPollsWithoutProgressReportMinusOneWithAWaitingText) {
    const std::vector<std::pair<int, QString>> texts = {{0, "Can take a minute or more"},
                                                        {1, "    Still Working...     "},
                                                        {2, "Patience you must have..."},
                                                        {3, "Can take a minute or more"}};
    for (const auto& [value, text] : texts) {
        SCOPED_TRACE(value);
        draw = value;
        reports.clear();
        poll = 0;
        pollWith(MergeStatus::Exporting, 0.25f + float(value) / 8);  // a change: reported
        for (int i = 0; i < 40; ++i) pollWith(MergeStatus::Exporting, 0.25f + float(value) / 8);
        const std::vector<std::pair<int, int>> expected = {{1, int((0.25f + float(value) / 8) * 100)}, {17, -1}, {33, -1}};
        EXPECT_EQ(reports, expected);
        EXPECT_EQ(hud.state().mode, ProgressHud::Mode::Indeterminate);
        EXPECT_EQ(hud.state().label, text);
    }
}

TEST_F(ExportProgressPollTest, CompletionReports101OnceAndStops) {
    pollWith(MergeStatus::Exporting, 0.5f);
    pollWith(MergeStatus::Completed, 1.0f);
    EXPECT_FALSE(watcher.running());
    EXPECT_EQ(reports.back(), std::make_pair(2, 101));
    EXPECT_EQ(hud.state().mode, ProgressHud::Mode::Indeterminate);
    EXPECT_EQ(hud.state().label, "    Saving...    ");
    // Once stopped, scheduled time brings no further poll, so 101 stays single.
    scheduler.advance(5);
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](auto r) { return r.second == 101; }), 1);
}

TEST_F(ExportProgressPollTest, FailureOrCancellationStopsWithoutAWord) {
    for (MergeStatus status : {MergeStatus::Failed, MergeStatus::Cancelled}) {
        watcher.start();
        reports.clear();
        pollWith(status, 0.3f);
        EXPECT_FALSE(watcher.running());
        EXPECT_TRUE(reports.empty());
    }
}

// Waiting gives neither a report nor a stall -1, yet keeps the poll running.
TEST_F(ExportProgressPollTest, AnExportNotYetStartedIsWaitedFor) {
    for (int i = 0; i < 40; ++i) pollWith(MergeStatus::Waiting, 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(watcher.running());
    pollWith(MergeStatus::Exporting, 0.1f);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{41, 10}}));
}

}  // namespace
