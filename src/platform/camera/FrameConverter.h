#pragma once
#include "platform/camera/LibAv.h"
#include "platform/frames/VideoFrame.h"

// Turns decoded pictures of any pixel format, range and matrix into pooled
// I420 frames (BT.709, limited range) of the same size.
class FrameConverter {
public:
    // How to read pictures that do not say which matrix they use: movies
    // follow the usual rule (BT.709 from HD up, BT.601 below); webcams send
    // BT.601 at every size.
    enum class Untagged { ByHeight, Bt601 };
    explicit FrameConverter(Untagged untagged = Untagged::ByHeight) : m_untagged(untagged) {}

    // Null when the picture cannot be converted.
    MutableVideoFramePtr convert(const AVFrame* picture);

private:
    int matrixOf(const AVFrame* picture) const;
    Untagged m_untagged;
    std::shared_ptr<FramePool> m_pool;
    LibAv::SwsPtr m_scaler;
    int m_sourceFormat = -1;
    int m_sourceWidth = 0;
    int m_sourceHeight = 0;
};
