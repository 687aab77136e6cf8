#pragma once
#include <httplib.h>

#include <chrono>
#include <thread>

// Serves `server` (already bound to its port) on a thread of its own, returned
// once the server runs: a stop() before the server's loop runs is lost, and
// the join after it would wait for ever, as on a busy machine where the
// thread starts late.
inline std::thread servedInBackground(httplib::Server& server) {
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return serving;
}
