#pragma once
// Removes the share's scratch root should the share be killed by a signal it
// cannot handle (SIGKILL): a process of its own, forked before any batch,
// that waits for the share's end on a pipe only the share holds open. It
// holds none of CTest's pipes and ignores the signals meant for the share.
#include "share/RemoveTree.h"

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vardlo_share {

class ScratchKeeper {
public:
    explicit ScratchKeeper(const std::string& root) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        const pid_t keeper = fork();
        if (keeper == 0) keep(root, ends[0]);
        close(ends[0]);
        if (keeper < 0) {
            close(ends[1]);
            return;
        }
        m_pid = keeper;
        m_end = ends[1];
    }
    // Once the share removed the root itself: the keeper finds nothing to do.
    ~ScratchKeeper() {
        if (m_pid <= 0) return;
        close(m_end);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ScratchKeeper(const ScratchKeeper&) = delete;
    ScratchKeeper& operator=(const ScratchKeeper&) = delete;

    pid_t pid() const { return m_pid; }
    // In a batch's process: the end is the share's alone to hold.
    void leaveInChild() const {
        if (m_end >= 0) close(m_end);
    }

private:
    [[noreturn]] static void keep(const std::string& root, int end) {
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_IGN);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
        if (end > 3) close_range(3, unsigned(end) - 1, 0);
        close_range(unsigned(end) + 1, ~0U, 0);
        char byte;
        while (read(end, &byte, 1) < 0 && errno == EINTR) {
        }
        // The batch and what it started end with the share (their parent-death
        // signal), a moment after: a file they made meanwhile is taken again.
        for (int attempt = 0; attempt < 100 && access(root.c_str(), F_OK) == 0; ++attempt) {
            removeTree(root);
            if (access(root.c_str(), F_OK) != 0) break;
            usleep(100'000);
        }
        _exit(0);
    }

    pid_t m_pid = -1;
    int m_end = -1;
};

}  // namespace vardlo_share
