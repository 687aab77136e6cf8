// Tests that misbehave as a test may, for the share runner's own tests
// (tests/runner): each acts only with VARDLO_RUNNER_PROBE=1, so that a run of
// this program by hand does nothing harmful.
#include "support/NginxRtmpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool probing() {
    const char* probe = std::getenv("VARDLO_RUNNER_PROBE");
    return probe && std::string_view(probe) == "1";
}

// Starts a process that would run for two minutes, whose parent leaves at
// once (so that it belongs to no test and no batch, as a server a crashed
// test started), and adds its number to the file VARDLO_RUNNER_PROBE_PIDS names.
void leaveAProcessRunning() {
    int numbers[2];
    ASSERT_EQ(pipe(numbers), 0);
    const pid_t middle = fork();
    ASSERT_GE(middle, 0);
    if (middle == 0) {
        const pid_t left = fork();
        if (left == 0) {
            execl("/bin/sleep", "sleep", "120", static_cast<char*>(nullptr));
            _exit(127);
        }
        [[maybe_unused]] const ssize_t sent = write(numbers[1], &left, sizeof left);
        _exit(0);
    }
    close(numbers[1]);
    pid_t left = -1;
    ASSERT_EQ(read(numbers[0], &left, sizeof left), ssize_t(sizeof left));
    close(numbers[0]);
    waitpid(middle, nullptr, 0);
    ASSERT_GT(left, 0);
    std::ofstream(std::getenv("VARDLO_RUNNER_PROBE_PIDS"), std::ios::app) << left << "\n";
}

TEST(LeavesEarly, Passes) {}

TEST(LeavesEarly, LeavesWithStatusZero) {
    if (probing()) std::_Exit(0);
}

TEST(LeavesEarly, NeverRuns) {}

TEST(Skips, Skips) {
    if (probing()) GTEST_SKIP() << "as a probe";
}

TEST(Crashes, StartsAProcessThenAborts) {
    if (!probing()) return;
    leaveAProcessRunning();
    std::abort();
}

TEST(Crashes, After) {}

TEST(LeavesAProcess, StartsOneAndPasses) {
    if (probing()) leaveAProcessRunning();
}

// Starts a process that leaves the batch's process group and session (as a
// daemon does), so that ending the group misses it, and passes.
TEST(LeavesItsGroup, StartsOneInASessionOfItsOwn) {
    if (!probing()) return;
    const pid_t left = fork();
    ASSERT_GE(left, 0);
    if (left == 0) {
        setsid();
        execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Gone from the group before the test ends, or the group's end would take it.
    for (int i = 0; i < 600 && getpgid(left) == getpgrp(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(getpgid(left), getpgrp());
    std::ofstream(std::getenv("VARDLO_RUNNER_PROBE_PIDS"), std::ios::app) << left << "\n";
}

// Starts a real nginx (tests/support), writes this process's number to the
// file VARDLO_RUNNER_PROBE_PIDS names once it serves, and waits there for the
// runner's test to interrupt the share or kill this process.
TEST(Interrupted, WhileItsNginxRuns) {
    if (!probing()) return;
    NginxRtmpServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    std::printf("the probe's nginx serves\n");
    std::fflush(stdout);
    std::ofstream(std::getenv("VARDLO_RUNNER_PROBE_PIDS"), std::ios::app) << getpid() << "\n";
    std::this_thread::sleep_for(std::chrono::seconds(240));
}

// Two batches that print: what the passing one printed is left out, the
// failing one is shown whole, its failure message first.
TEST(TalksAndPasses, Passes) {
    if (probing()) std::printf("the passing test's own words\n");
}

TEST(TalksAndFails, Fails) {
    if (!probing()) return;
    std::printf("the failing test's own words\n");
    ADD_FAILURE() << "probe failure: the failing test's message";
}

TEST(RunsLong, First) {}

// Longer than the bound the runner's test gives each test, shorter than that
// bound times the batch's four tests.
TEST(RunsLong, TakesTenSeconds) {
    if (probing()) std::this_thread::sleep_for(std::chrono::seconds(10));
}

TEST(RunsLong, Third) {}

TEST(RunsLong, Fourth) {}

}  // namespace
