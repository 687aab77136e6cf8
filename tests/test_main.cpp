// Test entry: a QApplication (offscreen unless told otherwise) and a private VARDLO_HOME.
//
// With VARDLO_FORK_EACH_SUITE=1 (how CTest runs each share of a program's
// tests, GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX naming the share), the tests
// of each suite run in processes of their own, forked from this one once the
// program's shared libraries are loaded and relocated, before any thread or
// application object exists. A suite keeps what a process of its own gives it
// (a fresh VARDLO_HOME, fresh singletons, nothing left running by another
// suite) without paying the program's start again, which costs more than most
// tests. Each test of a batch tells the share its result through a pipe, so
// that a process that leaves early (even with status 0) or crashes still
// shows, test by test; a test that runs past VARDLO_TEST_TIMEOUT ends its
// batch; after every batch, whatever its tests left running is ended (what
// left the batch's process group too, which fails the share, named) and what
// they made in their temporary folder removed. Interrupted (SIGINT, SIGTERM,
// SIGHUP), the share does the same for the running batch before it ends. The
// share lists each skip and fails on one VARDLO_EXPECTED_SKIPS does not name;
// what a batch printed is shown only if one of its tests failed (in full,
// its failure messages first) or the share was interrupted while it ran;
// its last line reads "N passed, N failed, N skipped".
#include "share/BatchOutput.h"
#include "share/Interruption.h"
#include "share/ScratchKeeper.h"
#include "share/ScratchRoot.h"
#include "share/Strays.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vardlo_test_main {

// GoogleTest's filter patterns: '*' any run of characters, '?' any one.
bool globMatches(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool anyMatches(std::string_view patterns, std::string_view name) {
    while (true) {
        const size_t colon = patterns.find(':');
        if (globMatches(patterns.substr(0, colon), name)) return true;
        if (colon == std::string_view::npos) return false;
        patterns.remove_prefix(colon + 1);
    }
}

// "POSITIVE[-NEGATIVE]", as GoogleTest reads its filter.
bool filterMatches(std::string_view filter, std::string_view name) {
    const size_t dash = filter.find('-');
    std::string_view positive = filter.substr(0, dash);
    if (positive.empty()) positive = "*";
    if (!anyMatches(positive, name)) return false;
    return dash == std::string_view::npos || !anyMatches(filter.substr(dash + 1), name);
}

int environmentNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// A few tests of one suite, run together in one process.
using Batch = std::vector<std::string>;

// The batches of this share, in the order the program runs its tests. A
// suite's tests share a fixture and are written to run one after another (as
// they do in a whole run of the program); a suite never shares a process with
// another suite, whose leftovers (a recording's notes, a cut still running)
// its tests were never written for. Up to eight tests go in a batch: a long
// table is spread over the shares.
std::vector<Batch> batchesOfThisShare() {
    constexpr size_t kBatch = 8;
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool alsoDisabled = GTEST_FLAG_GET(also_run_disabled_tests);
    const int shards = std::max(1, environmentNumber("GTEST_TOTAL_SHARDS", 1));
    const int index = environmentNumber("GTEST_SHARD_INDEX", 0);
    std::vector<Batch> batches;
    int batchNumber = 0;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        Batch batch;
        const auto close = [&] {
            if (!batch.empty() && batchNumber++ % shards == index) batches.push_back(batch);
            batch.clear();
        };
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(t);
            const std::string name = std::string(info.test_suite_name()) + "." + info.name();
            const bool disabled = std::string_view(info.test_suite_name()).starts_with("DISABLED_") ||
                                  std::string_view(info.name()).starts_with("DISABLED_");
            if ((disabled && !alsoDisabled) || !filterMatches(filter, name)) continue;
            batch.push_back(name);
            if (batch.size() == kBatch) close();
        }
        close();
    }
    return batches;
}

std::string joined(const Batch& batch, const char* separator) {
    std::string text;
    for (const std::string& test : batch) text += (text.empty() ? "" : separator) + test;
    return text;
}

bool onlyThisThreadRuns() {
    std::error_code error;
    const auto threads = std::filesystem::directory_iterator("/proc/self/task", error);
    return !error && std::distance(std::filesystem::begin(threads), std::filesystem::end(threads)) == 1;
}

// In a batch's process: tells the share, through a pipe, each test as it
// starts and its result as it ends, so that the share knows each test's
// result however the process ends, and how long the running test has run.
class BatchReport final : public ::testing::EmptyTestEventListener {
public:
    explicit BatchReport(int fd) : m_fd(fd) {}
    void OnTestStart(const ::testing::TestInfo& info) override { send("start", info); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const ::testing::TestResult& result = *info.result();
        send(result.Skipped() ? "skipped" : result.Failed() ? "failed" : "passed", info);
    }

private:
    // One write of one line: under PIPE_BUF, so it arrives whole.
    void send(const char* what, const ::testing::TestInfo& info) const {
        const std::string line = std::string(what) + "\t" + info.test_suite_name() + "." + info.name() + "\n";
        for (size_t sent = 0; sent < line.size();) {
            const ssize_t n = write(m_fd, line.data() + sent, line.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            sent += size_t(n);
        }
    }
    const int m_fd;
};

// What the share heard of a batch's tests, line by line from the pipe.
struct BatchProgress {
    std::map<std::string, std::string> results;  // test -> passed, failed or skipped
    std::string running;                         // the test started and not ended, if any
    std::chrono::steady_clock::time_point lastHeard = std::chrono::steady_clock::now();
    std::string pending;                         // a line not yet whole

    // Reads what the pipe holds now; false once the pipe is closed and empty.
    bool read(int fd) {
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return true;  // nothing more for now
            if (n == 0) return false;
            pending.append(buffer, size_t(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                take(std::string_view(pending).substr(0, end));
        }
    }

private:
    void take(std::string_view line) {
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return;
        const std::string what(line.substr(0, tab));
        const std::string test(line.substr(tab + 1));
        lastHeard = std::chrono::steady_clock::now();
        if (what == "start") {
            running = test;
        } else {
            results[test] = what;
            if (running == test) running.clear();
        }
    }
};

// How a batch's process ended.
struct BatchEnd {
    int status = 0;
    bool timedOut = false;
    int interruptedBy = 0;  // the signal that interrupted the share meanwhile
    rusage used{};
};

// Whether the batch's process ended within `seconds`, left unreaped.
bool endsWithin(pid_t child, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        siginfo_t info{};
        if (waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno != EINTR) return true;
        if (info.si_pid == child) return true;
        usleep(50'000);
    }
    return false;
}

// Follows the batch's process until it ends, or until a test (or the time
// before the first, between two, after the last) runs past `seconds`, or
// until the share is interrupted (the signal goes on to the batch's group,
// which has a few seconds to end by it); then ends the process's whole group
// (what its tests started, reparented or not, with it) before the process
// itself is reaped, so that the group's number cannot have been given to another.
BatchEnd followBatch(pid_t child, int fd, int seconds, BatchProgress& progress) {
    BatchEnd end;
    bool open = true;
    while (true) {
        pollfd watched{fd, POLLIN, 0};
        if (open && poll(&watched, 1, 100) > 0) open = progress.read(fd);
        else if (!open) usleep(100'000);
        siginfo_t info{};
        if (waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) < 0 && errno != EINTR) break;
        if (info.si_pid == child) {
            if (open) progress.read(fd);
            break;
        }
        if (std::chrono::steady_clock::now() - progress.lastHeard > std::chrono::seconds(seconds)) {
            end.timedOut = true;
            break;
        }
        if (const int signal = vardlo_share::interruption()) {
            end.interruptedBy = signal;
            kill(-child, signal);
            endsWithin(child, 5);
            break;
        }
    }
    kill(-child, SIGKILL);
    while (wait4(child, &end.status, 0, &end.used) < 0 && errno == EINTR) {
    }
    return end;
}

double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

int runTests(int argc, char** argv) {
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("VARDLO_HOME")) qputenv("VARDLO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Vardlo");
    QApplication::setApplicationName("vardlo-tests");
    return RUN_ALL_TESTS();
}

// The share's account of its tests, test by test.
struct ShareAccount {
    size_t passed = 0;
    size_t skipped = 0;
    std::vector<std::string> failed;             // with why, when not a plain failure
    std::vector<std::string> unexpectedSkips;

    size_t failures() const { return failed.size() + unexpectedSkips.size(); }

    // Says what became of each test of `batch` and counts it.
    void take(const Batch& batch, const BatchProgress& progress, const BatchEnd& end, int timeout,
              std::string_view expectedSkips) {
        const bool crashed = WIFSIGNALED(end.status) && !end.timedOut;
        std::string how = "its process ended";
        if (WIFEXITED(end.status)) how += " with status " + std::to_string(WEXITSTATUS(end.status));
        else if (crashed) how += " by signal " + std::to_string(WTERMSIG(end.status));
        bool before = true;  // tests of the batch before the one that ended it
        for (const std::string& test : batch) {
            const auto result = progress.results.find(test);
            if (result != progress.results.end() && result->second == "passed") {
                ++passed;
            } else if (result != progress.results.end() && result->second == "skipped") {
                if (anyMatches(expectedSkips, test)) {
                    ++skipped;
                    std::printf("[  SKIPPED ] %s\n", test.c_str());
                } else {
                    unexpectedSkips.push_back(test);
                    std::printf("[  SKIPPED ] %s: a skip not expected (VARDLO_EXPECTED_SKIPS)\n", test.c_str());
                }
            } else if (result != progress.results.end()) {
                failed.push_back(test);
            } else if (test == progress.running && end.timedOut) {
                std::printf("[  TIMEOUT ] %s: did not end within %d s\n", test.c_str(), timeout);
                failed.push_back(test + " (timed out)");
                before = false;
            } else if (test == progress.running) {
                std::printf("%s %s: %s while it ran\n", crashed ? "[  CRASHED ]" : "[UNFINISHED]", test.c_str(),
                            how.c_str());
                failed.push_back(test + " (" + how + " while it ran)");
                before = false;
            } else {
                const std::string why = end.timedOut && before ? "its process ran past " + std::to_string(timeout) +
                                                                     " s before it started"
                                                               : how + " before it ran";
                std::printf("[ NOT RUN  ] %s: %s\n", test.c_str(), why.c_str());
                failed.push_back(test + " (" + why + ")");
                before = false;
            }
        }
        // Every test passed or skipped, yet the process failed (after its tests, say).
        const bool allTold = std::all_of(batch.begin(), batch.end(), [&](const std::string& test) {
            const auto result = progress.results.find(test);
            return result != progress.results.end() && result->second != "failed";
        });
        if (allTold && (end.timedOut || !WIFEXITED(end.status) || WEXITSTATUS(end.status) != 0)) {
            const std::string why = end.timedOut ? "ran past " + std::to_string(timeout) + " s after its tests"
                                                 : how.substr(std::string_view("its process ").size());
            std::printf("[  FAILED  ] the process of %s: %s\n", joined(batch, ", ").c_str(), why.c_str());
            failed.push_back("the process of " + joined(batch, ", ") + " (" + why + ")");
        }
    }

    // Each process `batch` left running outside its process group (ended since).
    void takeStrays(const Batch& batch, const std::vector<std::string>& strays) {
        for (const std::string& command : strays) {
            const std::string why = "left \"" + command + "\" running outside its process group";
            std::printf("[  FAILED  ] the process of %s: %s\n", joined(batch, ", ").c_str(), why.c_str());
            failed.push_back("the process of " + joined(batch, ", ") + " (" + why + ")");
        }
    }
};

// The share was interrupted while `batch` ran (or before it started): says so,
// the rest already ended and removed, and ends by the same signal.
[[noreturn]] void endInterrupted(const Batch& batch, const BatchProgress& progress, int signal) {
    // CTest may be gone (Ctrl-C ends it too): a closed pipe must not end the share silently.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string what = !progress.running.empty() ? progress.running : "the batch of " + joined(batch, ", ");
    std::printf("[INTERRUPTED] %s: the share was ended by signal %d while it ran\n", what.c_str(), signal);
    vardlo_share::endLikeTheInterruption(signal);
}

int runEachSuiteInItsOwnProcess(int argc, char** argv) {
    const std::vector<Batch> batches = batchesOfThisShare();
    vardlo_share::catchInterruptions();
    // What a batch leaves running, inside its group or not, comes back to the share.
    if (!vardlo_share::becomeSubreaper()) {
        std::perror("PR_SET_CHILD_SUBREAPER");
        return 1;
    }
    vardlo_share::ScratchRoot scratch;
    if (!scratch.valid()) {
        std::perror("the share's temporary folder");
        return 1;
    }
    const vardlo_share::ScratchKeeper keeper(scratch.path());
    // The share is chosen here: each batch's process runs its tests whole,
    // and a copy of the program that a test starts runs as it is told.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    unsetenv("VARDLO_FORK_EACH_SUITE");
    // Each test has this long; so do the start of its process and the end.
    const int timeout = environmentNumber("VARDLO_TEST_TIMEOUT", 300);
    // VARDLO_EXPECTED_SKIPS=patterns (as a filter's, ':' between them): the
    // tests that may skip in this share (those that need a real display, run
    // by the X11 cases, say). Any other skip fails the share.
    const std::string expectedSkips = std::getenv("VARDLO_EXPECTED_SKIPS") ? std::getenv("VARDLO_EXPECTED_SKIPS") : "";
    // VARDLO_TEST_CPU_LOG=file: each batch's processor time is added to the file
    // (user and system seconds, the batch's tests), to find where a run's time goes.
    std::FILE* cpuLog = nullptr;
    if (const char* path = std::getenv("VARDLO_TEST_CPU_LOG"); path && *path) cpuLog = std::fopen(path, "a");
    ShareAccount account;
    const pid_t share = getpid();
    for (size_t number = 0; number < batches.size(); ++number) {
        const Batch& batch = batches[number];
        if (const int signal = vardlo_share::interruption()) {
            scratch.remove();
            endInterrupted(batch, BatchProgress{}, signal);
        }
        const std::string folder = scratch.batchFolder(number);
        if (folder.empty()) {
            std::perror("a batch's temporary folder");
            return 1;
        }
        const vardlo_share::BatchOutput output(scratch.path() + "/batch-" + std::to_string(number) + ".out");
        if (!output.valid()) {
            std::perror("a batch's output file");
            return 1;
        }
        int report[2];
        if (pipe2(report, O_CLOEXEC) != 0) {
            std::perror("pipe2");
            return 1;
        }
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            // Its own process group, so that the share ends what the tests
            // started; and it ends with the share, should CTest end that.
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != share) std::_Exit(1);
            vardlo_share::leaveInterruptionsAlone();
            keeper.leaveInChild();
            output.takeInChild();
            setenv("TMPDIR", folder.c_str(), 1);
            close(report[0]);
            GTEST_FLAG_SET(filter, joined(batch, ":"));
            ::testing::UnitTest::GetInstance()->listeners().Append(new BatchReport(report[1]));
            std::exit(runTests(argc, argv));
        }
        setpgid(child, child);
        close(report[1]);
        fcntl(report[0], F_SETFL, O_NONBLOCK);
        BatchProgress progress;
        const BatchEnd end = followBatch(child, report[0], timeout, progress);
        close(report[0]);
        const std::vector<std::string> strays = vardlo_share::endStrays(child, keeper.pid());
        vardlo_share::removeTree(folder);
        if (end.interruptedBy) {
            output.showFailed(joined(batch, ", "));
            scratch.remove();
            endInterrupted(batch, progress, end.interruptedBy);
        }
        if (cpuLog)
            std::fprintf(cpuLog, "%.2f\t%.2f\t%s\n", seconds(end.used.ru_utime), seconds(end.used.ru_stime),
                         joined(batch, ", ").c_str());
        const size_t failedBefore = account.failures();
        account.take(batch, progress, end, timeout, expectedSkips);
        account.takeStrays(batch, strays);
        if (account.failures() == failedBefore) output.showPassed(joined(batch, ", "));
        else output.showFailed(joined(batch, ", "));
    }
    const size_t failed = account.failures();
    std::printf("\n%zu batches of tests, each in a process of its own\n", batches.size());
    for (const std::string& test : account.failed) std::printf("[  FAILED  ] %s\n", test.c_str());
    for (const std::string& test : account.unexpectedSkips)
        std::printf("[  FAILED  ] %s: skipped, which is not expected here\n", test.c_str());
    std::printf("%zu passed, %zu failed, %zu skipped\n", account.passed, failed, account.skipped);
    std::fflush(nullptr);
    if (cpuLog) std::fclose(cpuLog);
    return failed == 0 ? 0 : 1;
}

}  // namespace vardlo_test_main

int main(int argc, char** argv) {
    using namespace vardlo_test_main;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIntValue("VARDLO_FORK_EACH_SUITE") == 1 && !GTEST_FLAG_GET(list_tests)) {
        if (!onlyThisThreadRuns()) {
            std::fprintf(stderr, "VARDLO_FORK_EACH_SUITE: a thread runs before the first test; cannot fork\n");
            return 1;
        }
        return runEachSuiteInItsOwnProcess(argc, argv);
    }
    return runTests(argc, argv);
}
