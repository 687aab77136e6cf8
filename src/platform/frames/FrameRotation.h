#pragma once
#include "platform/frames/VideoFrame.h"

#include <memory>

// The pipeline's eight picture rotations, applied to I420 frames. Turns by a
// quarter (left, right and their flips) swap width and height.
class FrameRotation {
public:
    enum class Mode : int {
        None = 0,
        RotateLeft = 1,
        RotateRight = 2,
        FlipVertical = 3,
        FlipHorizontal = 4,
        RotateRightFlipVertical = 5,
        RotateRightFlipHorizontal = 6,
        Rotate180 = 7,
    };

    // Any other number is None.
    static Mode modeFromInt(int value);
    static bool swapsSides(Mode mode);

    // None hands the frame on as it is; the others make a new frame (pooled,
    // with the source's time stamp). One user thread at a time.
    VideoFramePtr apply(const VideoFramePtr& frame, Mode mode);
    // The rotated copy into a frame of the right size.
    static void apply(const VideoFrame& source, Mode mode, VideoFrame& target);

private:
    std::shared_ptr<FramePool> m_pool;
};
