#pragma once
// What a batch's process prints goes to a file of the share's, not straight
// out: a batch whose tests all passed is told in one line, and a batch that
// failed (or the one running when the share is interrupted) is shown whole,
// its tests' failure messages first. A failing share's output then starts
// with what failed, where a reader of its first lines (a CI page's excerpt)
// looks, instead of after every passing batch's logs.
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vardlo_share {

// GoogleTest's failure messages in `output`: each "file:line: Failure" line
// and the lines after it up to the next of its "[ ... ]" markers, a few at most.
inline std::vector<std::string> failureMessages(std::string_view output) {
    constexpr size_t kLinesEach = 24;
    constexpr size_t kMessages = 12;
    std::vector<std::string> lines;
    size_t messages = 0;
    size_t left = 0;  // lines still to take of the message being read
    while (!output.empty()) {
        const size_t end = output.find('\n');
        const std::string_view line = output.substr(0, end);
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
        const bool failure = line.ends_with(": Failure");
        if (failure && messages++ < kMessages) left = kLinesEach;
        else if (failure || line.starts_with("[ ")) left = 0;
        if (left == 0) continue;
        --left;
        lines.emplace_back(line);
    }
    return lines;
}

class BatchOutput {
public:
    explicit BatchOutput(std::string path) : m_path(std::move(path)) {
        m_fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    }
    ~BatchOutput() {
        if (m_fd >= 0) close(m_fd);
        unlink(m_path.c_str());
    }
    BatchOutput(const BatchOutput&) = delete;
    BatchOutput& operator=(const BatchOutput&) = delete;

    bool valid() const { return m_fd >= 0; }

    // In the batch's process, before its tests run.
    void takeInChild() const {
        dup2(m_fd, STDOUT_FILENO);
        dup2(m_fd, STDERR_FILENO);
    }

    void showPassed(const std::string& tests) const {
        std::printf("[   DONE   ] %s: no failure, what it printed is left out\n", tests.c_str());
        std::fflush(stdout);
    }

    void showFailed(const std::string& tests) const {
        const std::string output = read();
        std::printf("--- %s: its failures ---\n", tests.c_str());
        for (const std::string& line : failureMessages(output)) std::printf("%s\n", line.c_str());
        std::printf("--- %s: all it printed ---\n", tests.c_str());
        std::fwrite(output.data(), 1, output.size(), stdout);
        if (!output.empty() && output.back() != '\n') std::printf("\n");
        std::printf("--- end of %s ---\n", tests.c_str());
        std::fflush(stdout);
    }

private:
    std::string read() const {
        std::string text;
        const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return text;
        char buffer[65536];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buffer, size_t(n));
        }
        close(fd);
        return text;
    }

    std::string m_path;
    int m_fd = -1;
};

}  // namespace vardlo_share
