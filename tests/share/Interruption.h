#pragma once
// SIGINT (Ctrl-C on ctest reaches the share, not its batch, which has a
// process group of its own), SIGTERM and SIGHUP: the share notes the signal,
// passes it to its batch, ends all the batch started, removes its scratch,
// says which test ran, then ends by the same signal, so that CTest sees how.
#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace vardlo_share {

inline volatile std::sig_atomic_t g_interruption = 0;

inline void noteInterruption(int number) { g_interruption = number; }

inline constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

inline void catchInterruptions() {
    struct sigaction action{};
    action.sa_handler = noteInterruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kInterruptions) sigaction(s, &action, nullptr);
}

// In a batch's process: its tests meet these signals as they would alone.
inline void leaveInterruptionsAlone() {
    for (const int s : kInterruptions) signal(s, SIG_DFL);
}

inline int interruption() { return g_interruption; }

[[noreturn]] inline void endLikeTheInterruption(int number) {
    std::fflush(nullptr);
    std::signal(number, SIG_DFL);
    raise(number);
    _exit(128 + number);
}

}  // namespace vardlo_share
