// A share interrupted while a test's helper runs (Ctrl-C on ctest, the share
// or the batch's process killed): whatever ends it, no process of the share
// is left behind (a real nginx, started by the probe's test, with it) and no
// scratch folder of its batches.
#include "runner/ShareUnderTest.h"

#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

struct Interruption {
    const char* name;
    bool atTheBatch;    // the signal goes to the batch's process, else to the share's
    int signal;
    bool shareGoesOn;   // the share tells what became of the test and ends by itself
    const char* shown;  // a line (its start) the output holds; "" for none
    bool batchShown;    // what the batch printed is in the share's output
};

void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }

class ShareInterrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(ShareInterrupted, LeavesNoProcessAndNoScratchBehind) {
    const Interruption& c = GetParam();
    share_under_test::ProbeShare probe;
    ASSERT_TRUE(probe.isValid());
    QProcess& share = probe.process;
    probe.start("Interrupted.*", "300", "");
    ASSERT_TRUE(share.waitForStarted()) << share.errorString().toStdString();
    // The test has its nginx serving and waits; generous, a busy machine only takes longer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !probe.writtenPids().isEmpty() || share.state() != QProcess::Running; },
                                120'000));
    ASSERT_EQ(probe.writtenPids().size(), 1) << share.readAll().toStdString();
    const QStringList running = probe.leftRunning();
    ASSERT_EQ(running.filter(QRegularExpression("^\\d+ (\\S*/)?nginx ")).size(), 1) << running.join('\n').toStdString();

    const pid_t target = c.atTheBatch ? pid_t(probe.writtenPids()[0].toInt()) : pid_t(share.processId());
    ASSERT_EQ(::kill(target, c.signal), 0);
    ASSERT_TRUE(share.waitForFinished(120'000));
    const QString output = QString::fromLocal8Bit(share.readAll());
    if (c.shareGoesOn) {
        EXPECT_EQ(share.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(share.exitCode(), 1) << output.toStdString();
        EXPECT_TRUE(output.trimmed().endsWith("0 passed, 1 failed, 0 skipped")) << output.toStdString();
    } else {
        // The share ends as it was told to, so that CTest says it was interrupted.
        EXPECT_EQ(share.exitStatus(), QProcess::CrashExit) << output.toStdString();
    }
    EXPECT_TRUE(std::string(c.shown).empty() || output.contains(c.shown)) << c.shown << "\n" << output.toStdString();
    EXPECT_EQ(output.contains("the probe's nginx serves"), c.batchShown) << output.toStdString();

    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.leftRunning().isEmpty(); }, 30'000))
        << probe.leftRunning().join('\n').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe.scratchLeft().isEmpty(); }, 30'000))
        << probe.scratchLeft().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Probes, ShareInterrupted,
    ::testing::Values(
        // Ctrl-C reaches ctest and the share (the batch has a group of its own).
        Interruption{"CtrlC", false, SIGINT, false,
                     "[INTERRUPTED] Interrupted.WhileItsNginxRuns: the share was ended by signal 2 while it ran", true},
        Interruption{"ShareTerminated", false, SIGTERM, false,
                     "[INTERRUPTED] Interrupted.WhileItsNginxRuns: the share was ended by signal 15 while it ran", true},
        // Killed, the share cannot show what its running batch printed.
        Interruption{"ShareKilled", false, SIGKILL, false, "", false},
        Interruption{"BatchKilled", true, SIGKILL, true,
                     "[  CRASHED ] Interrupted.WhileItsNginxRuns: its process ended by signal 9 while it ran", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
