#pragma once
#include <functional>

// The GUI thread's queue: work submitted from any thread runs there, in order.
class MainQueue {
public:
    static void async(std::function<void()> task);
    // Runs after `seconds` on the GUI thread.
    static void after(double seconds, std::function<void()> task);
    static bool isMainThread();
    // Runs now when on the GUI thread, else queues and waits (used sparingly:
    // only for short reads that must happen on the GUI thread).
    static void sync(const std::function<void()>& task);
};
