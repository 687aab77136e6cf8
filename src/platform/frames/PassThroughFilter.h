#pragma once
#include "platform/frames/FrameOutput.h"

// Hands every frame on unchanged (no copy): the fixed point of the chain
// where the board's blend is put in and taken out.
class PassThroughFilter : public FrameOutput, public FrameTarget {
public:
    void newFrame(const VideoFramePtr& frame, int index) override;
};
