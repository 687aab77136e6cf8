// The share runner (tests/test_main.cpp) on tests that misbehave
// (tests/runner/probe): the probe program runs one share as CTest runs it,
// and what each test did shows in the share's output and result, however its
// batch's process ended.
#include "runner/ShareUnderTest.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

namespace {

struct ShareCase {
    const char* name;
    const char* filter;           // the probe's tests the share runs
    const char* timeout;          // VARDLO_TEST_TIMEOUT, seconds for each test
    const char* expectedSkips;    // VARDLO_EXPECTED_SKIPS
    int exitCode;                 // the share's
    std::vector<std::string> shown;  // lines (their starts) the output holds, in this order
    const char* lastLine;         // the share's closing count
    bool leftAProcess;            // a test started one that outlives it
    std::vector<std::string> hidden = {};  // texts the output does not hold
};

void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

class ShareRunner : public ::testing::TestWithParam<ShareCase> {};

// The process is gone, or a zombie no one reaps, which runs nothing.
bool ended(const QString& pid) {
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z" || text.mid(close + 2, 1) == "X";
}

TEST_P(ShareRunner, ShowsWhatBecameOfEachTest) {
    const ShareCase& c = GetParam();
    share_under_test::ProbeShare probe;
    ASSERT_TRUE(probe.isValid());
    QProcess& share = probe.process;
    probe.start(c.filter, c.timeout, c.expectedSkips);
    ASSERT_TRUE(share.waitForStarted()) << share.errorString().toStdString();
    // Generous: a busy machine only takes longer.
    ASSERT_TRUE(share.waitForFinished(240'000));
    const QString output = QString::fromLocal8Bit(share.readAll());
    EXPECT_EQ(share.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(share.exitCode(), c.exitCode) << output.toStdString();
    const QStringList lines = output.split('\n', Qt::SkipEmptyParts);
    auto from = lines.begin();
    for (const std::string& shown : c.shown) {
        const auto found = std::find_if(from, lines.end(), [&](const QString& line) {
            return line.startsWith(QString::fromStdString(shown));
        });
        EXPECT_NE(found, lines.end()) << shown << " (after the lines before it)\n" << output.toStdString();
        if (found != lines.end()) from = found + 1;
    }
    for (const std::string& hidden : c.hidden)
        EXPECT_FALSE(output.contains(QString::fromStdString(hidden))) << hidden << "\n" << output.toStdString();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last().toStdString(), c.lastLine) << output.toStdString();

    // Nothing of the share outlives it (a process would hold CTest's pipe),
    // nor anything its batches made in its temporary folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.leftRunning().isEmpty(); }, 10'000))
        << probe.leftRunning().join('\n').toStdString();
    EXPECT_TRUE(probe.scratchLeft().isEmpty()) << probe.scratchLeft().join(' ').toStdString();

    // What a test left running ended with its batch.
    if (!c.leftAProcess) return;
    const QStringList numbers = probe.writtenPids();
    ASSERT_EQ(numbers.size(), 1);
    // SIGKILL went before the share ended; the process is gone once the kernel handled it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended(numbers[0]); }, 10'000)) << "process " << numbers[0].toStdString();
    if (!ended(numbers[0])) kill(numbers[0].toInt(), SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    Probes, ShareRunner,
    ::testing::Values(
        ShareCase{"ABatchLeavingEarlyWithStatusZero", "LeavesEarly.*", "300", "", 1,
                  {"[UNFINISHED] LeavesEarly.LeavesWithStatusZero: its process ended with status 0", "[ NOT RUN  ] LeavesEarly.NeverRuns",
                   "[  FAILED  ] LeavesEarly.NeverRuns"},
                  "1 passed, 2 failed, 0 skipped", false},
        ShareCase{"ASkipNotExpected", "Skips.*", "300", "", 1,
                  {"[  SKIPPED ] Skips.Skips: a skip not expected", "[  FAILED  ] Skips.Skips"},
                  "0 passed, 1 failed, 0 skipped", false},
        ShareCase{"AnExpectedSkip", "Skips.*", "300", "Other.*:Skips.*", 0, {"[  SKIPPED ] Skips.Skips"},
                  "0 passed, 0 failed, 1 skipped", false},
        ShareCase{"ACrashLeavingAProcess", "Crashes.*", "300", "", 1,
                  {"[  CRASHED ] Crashes.StartsAProcessThenAborts: its process ended by signal 6",
                   "[ NOT RUN  ] Crashes.After"},
                  "0 passed, 2 failed, 0 skipped", true},
        ShareCase{"APassingTestLeavingAProcess", "LeavesAProcess.*", "300", "", 0, {},
                  "1 passed, 0 failed, 0 skipped", true},
        // A daemon's way out of the batch's group: the share ends it, names it, and fails.
        ShareCase{"AProcessLeftOutsideTheBatchsGroup", "LeavesItsGroup.*", "300", "", 1,
                  {"[  FAILED  ] the process of LeavesItsGroup.StartsOneInASessionOfItsOwn: left \"sleep 600\" running"},
                  "1 passed, 1 failed, 0 skipped", true},
        // A failing batch is shown whole, its failure message first; a passing one in a line.
        ShareCase{"WhatABatchPrinted", "TalksAnd*", "300", "", 1,
                  {"[   DONE   ] TalksAndPasses.Passes: no failure, what it printed is left out",
                   "--- TalksAndFails.Fails: its failures ---", "probe failure: the failing test's message",
                   "--- TalksAndFails.Fails: all it printed ---", "[ RUN      ] TalksAndFails.Fails",
                   "the failing test's own words", "probe failure: the failing test's message",
                   "--- end of TalksAndFails.Fails ---", "[  FAILED  ] TalksAndFails.Fails"},
                  "1 passed, 1 failed, 0 skipped", false, {"the passing test's own words"}},
        ShareCase{"ATestPastItsOwnBound", "RunsLong.*", "4", "", 1,
                  {"[  TIMEOUT ] RunsLong.TakesTenSeconds: did not end within 4 s", "[ NOT RUN  ] RunsLong.Third"},
                  "1 passed, 3 failed, 0 skipped", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
