// Test entry: a QApplication (offscreen unless told otherwise) and a private VARDLO_HOME.
//
// With VARDLO_FORK_EACH_SUITE=1 (how CTest runs each share of a program's
// tests, GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX naming the share), the tests
// of each suite run in processes of their own, forked from this one once the
// program's shared libraries are loaded and relocated, before any thread or
// application object exists. A suite keeps what a process of its own gives it
// (a fresh VARDLO_HOME, fresh singletons, nothing left running by another
// suite) without paying the program's start again, which costs more than most
// tests.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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

// Waits for the test's process within `seconds`, then ends it and all it started.
int waitForTest(pid_t child, int seconds, bool& timedOut, rusage& used) {
    for (int waited = 0;; ++waited) {
        int status = 0;
        const pid_t done = wait4(child, &status, WNOHANG, &used);
        if (done == child) return status;
        if (done < 0) return -1;
        if (waited >= seconds * 10) {
            timedOut = true;
            kill(-child, SIGKILL);
            wait4(child, &status, 0, &used);
            return status;
        }
        usleep(100'000);
    }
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

int runEachSuiteInItsOwnProcess(int argc, char** argv) {
    const std::vector<Batch> batches = batchesOfThisShare();
    // The share is chosen here: each batch's process runs its tests whole,
    // and a copy of the program that a test starts runs as it is told.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    unsetenv("VARDLO_FORK_EACH_SUITE");
    const int timeout = environmentNumber("VARDLO_TEST_TIMEOUT", 300);
    // VARDLO_TEST_CPU_LOG=file: each batch's processor time is added to the file
    // (user and system seconds, the batch's tests), to find where a run's time goes.
    std::FILE* cpuLog = nullptr;
    if (const char* path = std::getenv("VARDLO_TEST_CPU_LOG"); path && *path) cpuLog = std::fopen(path, "a");
    size_t tests = 0;
    std::vector<std::string> failed;
    for (const Batch& batch : batches) {
        tests += batch.size();
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            // Its own process group, so a timeout also ends what the tests
            // started; and it ends with the share, should CTest end that.
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() == 1) std::_Exit(1);
            GTEST_FLAG_SET(filter, joined(batch, ":"));
            std::exit(runTests(argc, argv));
        }
        setpgid(child, child);
        bool timedOut = false;
        rusage used{};
        // Each test of the batch has the time one test has.
        const int status = waitForTest(child, timeout * int(batch.size()), timedOut, used);
        const std::string names = joined(batch, ", ");
        if (cpuLog) std::fprintf(cpuLog, "%.2f\t%.2f\t%s\n", seconds(used.ru_utime), seconds(used.ru_stime), names.c_str());
        if (timedOut) std::printf("[  TIMEOUT ] %s: did not end within %d s a test\n", names.c_str(), timeout);
        else if (WIFSIGNALED(status)) std::printf("[  CRASHED ] %s: ended by signal %d\n", names.c_str(), WTERMSIG(status));
        if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed.push_back(names);
    }
    std::printf("\n%zu tests in %zu processes, %zu of which failed\n", tests, batches.size(), failed.size());
    for (const std::string& names : failed) std::printf("[  FAILED  ] in the process of %s\n", names.c_str());
    std::fflush(nullptr);
    if (cpuLog) std::fclose(cpuLog);
    return failed.empty() ? 0 : 1;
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
