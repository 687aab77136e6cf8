#pragma once
#include "platform/frames/VideoFrame.h"

#include <memory>

class FrameOverlay;
using OverlayPtr = std::shared_ptr<const FrameOverlay>;

// The receiving end of a chain link. A target may have several inputs; the
// output it is connected to tells it which one (`index`), e.g. the blend's
// input 0 is the camera picture and input 1 the board overlay.
// Frames arrive on the processing thread; overlays on the thread that
// converted them.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    virtual void newFrame(const VideoFramePtr& frame, int index) = 0;
    // Only targets that lay overlays over frames take these.
    virtual void newOverlay(const OverlayPtr& overlay, int index) {
        (void)overlay;
        (void)index;
    }
};

using FrameTargetPtr = std::shared_ptr<FrameTarget>;

// One connection: the target and the input it is connected to.
struct FrameTargetLink {
    FrameTargetPtr target;
    int index = 0;
};
