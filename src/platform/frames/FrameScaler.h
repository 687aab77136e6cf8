#pragma once
#include "platform/frames/VideoFrame.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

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
    static bool prepare(SwsContext*& context, int srcWidth, int srcHeight, int dstWidth, int dstHeight, int dstFormat,
                        int flags);
    void scaleWith(SwsContext*& context, int flags, const VideoFrame& source, const QRect& area, VideoFrame& target);
    SwsContext* m_context = nullptr;
    SwsContext* m_previewScale = nullptr;
    SwsContext* m_toRgb = nullptr;    // same size, I420 to RGB: the fast unscaled path
    std::unique_ptr<VideoFrame> m_small;  // the picture scaled, before the RGB conversion
};
