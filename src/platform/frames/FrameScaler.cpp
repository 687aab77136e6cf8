#include "platform/frames/FrameScaler.h"

#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

FrameScaler::~FrameScaler() { sws_freeContext(m_context); }

bool FrameScaler::prepare(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int dstFormat) {
    const auto format = static_cast<AVPixelFormat>(dstFormat);
    // The screen's picture is redrawn 30 times a second and never kept: the
    // fast path (SIMD scaling and colour conversion) is good enough for it.
    const int flags = format == AV_PIX_FMT_YUV420P ? SWS_BILINEAR | SWS_ACCURATE_RND : SWS_FAST_BILINEAR;
    m_context = sws_getCachedContext(m_context, srcWidth, srcHeight, AV_PIX_FMT_YUV420P, dstWidth, dstHeight, format,
                                     flags, nullptr, nullptr, nullptr);
    if (!m_context) return false;
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    const int fullRangeOut = format == AV_PIX_FMT_YUV420P ? 0 : 1;
    sws_setColorspaceDetails(m_context, bt709, 0, bt709, fullRangeOut, 0, 1 << 16, 1 << 16);
    return true;
}

void FrameScaler::scale(const VideoFrame& source, const QRect& area, VideoFrame& target) {
    const uint8_t* planes[3];
    int strides[3];
    for (int p = 0; p < 3; ++p) {
        const int shift = p == 0 ? 0 : 1;
        planes[p] = source.data(p) + static_cast<size_t>(area.y() >> shift) * source.stride(p) + (area.x() >> shift);
        strides[p] = source.stride(p);
    }
    if (area.size() == QSize(target.width(), target.height())) {
        // A crop alone is a copy of rows.
        for (int p = 0; p < 3; ++p) {
            const int shift = p == 0 ? 0 : 1;
            for (int row = 0; row < target.planeHeight(p); ++row)
                std::memcpy(target.data(p) + static_cast<size_t>(row) * target.stride(p),
                            planes[p] + static_cast<size_t>(row) * strides[p], area.width() >> shift);
        }
        return;
    }
    if (!prepare(area.width(), area.height(), target.width(), target.height(), AV_PIX_FMT_YUV420P)) {
        target.fill(16, 128, 128);
        return;
    }
    uint8_t* out[3] = {target.data(0), target.data(1), target.data(2)};
    const int outStrides[3] = {target.stride(0), target.stride(1), target.stride(2)};
    sws_scale(m_context, planes, strides, 0, area.height(), out, outStrides);
}

QImage FrameScaler::toImage(const VideoFrame& source, QSize size) {
    QImage image;
    toImage(source, size, image);
    return image;
}

void FrameScaler::toImage(const VideoFrame& source, QSize size, QImage& image) {
    if (size.isEmpty()) {
        image = QImage();
        return;
    }
    // A fresh 1080p-sized buffer costs page faults and zeroing every frame: reuse.
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = QImage(size, QImage::Format_RGB32);
    if (!prepare(source.width(), source.height(), size.width(), size.height(), AV_PIX_FMT_RGB32)) {
        image.fill(Qt::black);
        return;
    }
    const uint8_t* planes[3] = {source.data(0), source.data(1), source.data(2)};
    const int strides[3] = {source.stride(0), source.stride(1), source.stride(2)};
    uint8_t* out[1] = {image.bits()};
    const int outStrides[1] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(m_context, planes, strides, 0, source.height(), out, outStrides);
}
