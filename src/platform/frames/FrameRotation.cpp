/*
 * Rotates and flips I420 frames plane by plane. The static apply copies each of the three planes
 * through rotatePlane into a target that already has the right size for the mode. The member apply
 * sizes that target and takes it from a pool it keeps for the latest output size. swapsSides
 * decides both the output size and the loop bounds.
 */
#include "platform/frames/FrameRotation.h"

#include <algorithm>

FrameRotation::Mode FrameRotation::modeFromInt(int value) {
    // Numbers outside 0..7, such as 8 or -1, fall back to None rather than give an enum value no
    // case handles.
    return value >= 0 && value <= 7 ? static_cast<Mode>(value) : Mode::None;
}

bool FrameRotation::swapsSides(Mode mode) {
    return mode == Mode::RotateLeft || mode == Mode::RotateRight || mode == Mode::RotateRightFlipVertical ||
           mode == Mode::RotateRightFlipHorizontal;
}

namespace {

// One plane: each target pixel (x, y) takes the source pixel the mode maps it to.
void rotatePlane(const uint8_t* src, int srcStride, int w, int h, uint8_t* dst, int dstStride,
                 FrameRotation::Mode mode) {
    using Mode = FrameRotation::Mode;
    // For a quarter turn the output is the source on its side, so a 4x2 plane becomes 2x4.
    const int outW = FrameRotation::swapsSides(mode) ? h : w;
    const int outH = FrameRotation::swapsSides(mode) ? w : h;
    switch (mode) {
    case Mode::None:
    case Mode::FlipVertical:
        for (int y = 0; y < outH; ++y) {
            const int sy = mode == Mode::None ? y : h - 1 - y;
            std::copy_n(src + sy * srcStride, w, dst + y * dstStride);
        }
        return;
    case Mode::FlipHorizontal:
    case Mode::Rotate180:
        for (int y = 0; y < outH; ++y) {
            const int sy = mode == Mode::FlipHorizontal ? y : h - 1 - y;
            const uint8_t* row = src + sy * srcStride;
            std::reverse_copy(row, row + w, dst + y * dstStride);
        }
        return;
    default: break;
    }
    // Quarter turns: output row y is source column sx, read up or down.
    for (int y = 0; y < outH; ++y) {
        uint8_t* out = dst + y * dstStride;
        const bool fromRight = mode == Mode::RotateLeft || mode == Mode::RotateRightFlipHorizontal;
        // Picks the source column that feeds output row y. RotateLeft and
        // RotateRightFlipHorizontal read from the right edge, so their row 0 reads column w-1.
        const int sx = fromRight ? w - 1 - y : y;
        const bool upwards = mode == Mode::RotateRight || mode == Mode::RotateRightFlipHorizontal;
        for (int x = 0; x < outW; ++x) {
            // When upwards is set, the column is read from the bottom, so output pixel x=0 takes
            // source row h-1.
            const int sy = upwards ? h - 1 - x : x;
            out[x] = src[sy * srcStride + sx];
        }
    }
}

}  // namespace

void FrameRotation::apply(const VideoFrame& source, Mode mode, VideoFrame& target) {
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma planes are half as wide; planeHeight gives each plane's own row count.
        const int w = plane == 0 ? source.width() : source.width() / 2;
        rotatePlane(source.data(plane), source.stride(plane), w, source.planeHeight(plane), target.data(plane),
                    target.stride(plane), mode);
    }
    target.setPtsUs(source.ptsUs());
}

VideoFramePtr FrameRotation::apply(const VideoFramePtr& frame, Mode mode) {
    if (!frame || mode == Mode::None) return frame;
    const bool swap = swapsSides(mode);
    const int width = swap ? frame->height() : frame->width();
    const int height = swap ? frame->width() : frame->height();
    // A new output size replaces the pool; for example, 1920x1080 with RotateLeft asks for
    // 1080x1920. Frames still out from the old pool are freed, not returned, once released.
    if (!m_pool || m_pool->width() != width || m_pool->height() != height) m_pool = FramePool::create(width, height);
    MutableVideoFramePtr out = m_pool->acquire();
    apply(*frame, mode, *out);
    return out;
}
