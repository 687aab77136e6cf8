#pragma once
#include "platform/frames/FrameTarget.h"

#include <mutex>
#include <vector>

// The targets of one output, in the order they were added. Thread-safe:
// the chain is rebuilt on the GUI thread while frames flow on the processing
// thread. A change applies to the frames sent after it; a frame being
// delivered at that moment still reaches the targets it was sent to.
class FrameTargetList {
public:
    // A target is connected once; adding it again (at any index) does nothing.
    void add(FrameTargetPtr target, int index);
    void remove(const FrameTarget* target);
    void clear();
    std::vector<FrameTargetLink> links() const;
    bool empty() const;

private:
    mutable std::mutex m_mutex;
    std::vector<FrameTargetLink> m_links;
};
