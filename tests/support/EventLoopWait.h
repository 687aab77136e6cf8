#pragma once
// Waiting in tests for work that ends on the GUI thread's queue.
#include <chrono>
#include <functional>

namespace event_loop {

// Runs the GUI thread's events until `done` holds; false after `seconds`
// (a bound for a stuck test, not a speed check).
bool runUntil(const std::function<bool()>& done, double seconds = 60.0);

// Runs the GUI thread's events while `time` passes.
void runFor(std::chrono::milliseconds time);

}  // namespace event_loop
