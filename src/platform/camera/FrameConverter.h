#pragma once
#include "platform/camera/LibAv.h"
#include "platform/frames/VideoFrame.h"

// Turns decoded pictures of any pixel format, range and matrix into pooled
// I420 frames (BT.709, limited range) of the same size.
class FrameConverter {
public:
    // Null when the picture cannot be converted.
    MutableVideoFramePtr convert(const AVFrame* picture);

private:
    std::shared_ptr<FramePool> m_pool;
    LibAv::SwsPtr m_scaler;
    int m_sourceFormat = -1;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
};
