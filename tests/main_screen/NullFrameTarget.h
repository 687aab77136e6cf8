#pragma once
#include "platform/frames/FrameTarget.h"

namespace null_frame_target {
// Drops the frames it is given, e.g. the crop output and the preview of a
// frame chain that a test does not look at.
struct NullTarget final : FrameTarget {
    void newFrame(const VideoFramePtr&, int) override {}
};
}  // namespace null_frame_target
