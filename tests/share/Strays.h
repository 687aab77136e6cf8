#pragma once
// What a batch left running that the end of its process group missed: a
// process that left the group (setsid, as a daemon does) would outlive the
// share and hold CTest's output pipe, so that CTest waits for it. The share
// is its descendants' subreaper (PR_SET_CHILD_SUBREAPER): whatever a batch
// leaves becomes the share's child, is ended, and is named.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vardlo_share {

inline bool becomeSubreaper() { return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }

struct ChildProcess {
    pid_t pid = 0;
    pid_t group = 0;
    char state = '?';
};

// This process's children, read from /proc.
inline std::vector<ChildProcess> childProcesses() {
    std::vector<ChildProcess> children;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    if (!proc) return children;
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = pid_t(std::atoi(entry->d_name));
        if (pid <= 0) continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
        std::FILE* file = std::fopen(path, "re");
        if (!file) continue;
        char text[1024];
        const size_t n = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        text[n] = '\0';
        // "pid (command) state ppid pgrp ...": the command may hold spaces and brackets.
        const char* close = std::strrchr(text, ')');
        ChildProcess child;
        int parent = 0, group = 0;
        if (!close || std::sscanf(close + 1, " %c %d %d", &child.state, &parent, &group) != 3) continue;
        if (parent != self) continue;
        child.pid = pid;
        child.group = group;
        children.push_back(child);
    }
    closedir(proc);
    return children;
}

inline std::string commandLine(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/cmdline", int(pid));
    std::string text;
    if (std::FILE* file = std::fopen(path, "re")) {
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
    }
    for (char& c : text)
        if (c == '\0') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text.empty() ? "process " + std::to_string(pid) : text;
}

// After a batch's process ended and its group was killed: ends every process
// left (but `keep`), and returns the command line of each that was outside
// the group. Those of the group are ending already and are only reaped. An
// ended process's own children come to the share in turn; bounded, should
// one never end.
inline std::vector<std::string> endStrays(pid_t batchGroup, pid_t keep) {
    std::vector<std::string> named;
    std::set<pid_t> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        bool any = false;
        for (const ChildProcess& child : childProcesses()) {
            if (child.pid == keep) continue;
            any = true;
            if (child.state != 'Z') {
                if (child.group != batchGroup && seen.insert(child.pid).second) named.push_back(commandLine(child.pid));
                kill(child.pid, SIGKILL);
                // A daemon leads a group of its own: its children go with it.
                if (child.group == child.pid) kill(-child.pid, SIGKILL);
            }
            waitpid(child.pid, nullptr, WNOHANG);
        }
        if (!any) break;
        usleep(20'000);
    }
    return named;
}

}  // namespace vardlo_share
