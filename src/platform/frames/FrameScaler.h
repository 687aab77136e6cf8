#pragma once
#include "platform/frames/VideoFrame.h"

#include <QImage>
#include <QRect>
#include <QSize>

struct SwsContext;

// libswscale for the two conversions the pipeline needs: an area of an I420
// frame scaled into another I420 frame (crop output), and an I420 frame as
// RGB for the screen (preview). Keeps its scaler between calls of the same
// geometry. One user thread at a time.
class FrameScaler {
public:
    FrameScaler() = default;
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;
    ~FrameScaler();

    // `area` must have even edges and lie inside `source`; it fills `target`.
    void scale(const VideoFrame& source, const QRect& area, VideoFrame& target);
    // The frame as RGB32 of `size` (BT.709 limited range in, full range out).
    QImage toImage(const VideoFrame& source, QSize size);
    // The same into `image`, which is reused when it is RGB32 of `size` and not shared.
    void toImage(const VideoFrame& source, QSize size, QImage& image);

private:
    bool prepare(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int dstFormat);
    SwsContext* m_context = nullptr;
};
