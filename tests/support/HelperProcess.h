#pragma once
// A process a test starts for its own use (a server, a tool, a copy of the
// test program) ends with the test's process, whatever ends that: SIGKILL,
// a signal nothing handles, a crash. Left running, it would outlive the run,
// hold CTest's output pipe and keep its scratch folder busy.
//
// The kernel sends the signal when the thread that started the helper ends,
// not the process: start a helper on a thread that outlives it (all ours do).
#include <QProcess>

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace helper_process {

// In the helper, between fork and exec (async-signal-safe calls only).
inline void endWithParent(pid_t parent) noexcept {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent ended before the line above: no signal would come.
    if (getppid() != parent) _exit(127);
}

inline void endsWithThisProcess(QProcess& process) {
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] { endWithParent(parent); });
}

}  // namespace helper_process
