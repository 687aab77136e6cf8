#include "platform/frames/FrameScaler.h"

#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

FrameScaler::~FrameScaler() {
    sws_freeContext(m_context);
    sws_freeContext(m_toRgb);
    sws_freeContext(m_previewScale);
}

namespace {

// Frames that are kept (crop output) are scaled carefully; the screen's
// picture, redrawn 30 times a second, takes swscale's fast SIMD paths.
constexpr int kKeptFlags = SWS_BILINEAR | SWS_ACCURATE_RND;
constexpr int kScreenFlags = SWS_FAST_BILINEAR;

// swscale's SIMD RGB output writes whole blocks of 8 pixels, past the end of
// a row whose width is no multiple of 8, and so past the end of the last row
// of a tight image: each row gets room for a whole block.
constexpr int kRowBlock = 16;

QImage paddedRgbImage(QSize size) {
    const int bytesPerLine = (size.width() + kRowBlock - 1) / kRowBlock * kRowBlock * 4;
    auto* data = static_cast<uchar*>(std::malloc(static_cast<size_t>(bytesPerLine) * size.height()));
    if (!data) return {};
    return QImage(data, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32, [](void* p) { std::free(p); },
                  data);
}

}  // namespace

bool FrameScaler::prepare(SwsContext*& context, int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                          int dstFormat, int flags) {
    const auto format = static_cast<AVPixelFormat>(dstFormat);
    context = sws_getCachedContext(context, srcWidth, srcHeight, AV_PIX_FMT_YUV420P, dstWidth, dstHeight, format,
                                   flags, nullptr, nullptr, nullptr);
    if (!context) return false;
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    const int fullRangeOut = format == AV_PIX_FMT_YUV420P ? 0 : 1;
    sws_setColorspaceDetails(context, bt709, 0, bt709, fullRangeOut, 0, 1 << 16, 1 << 16);
    return true;
}

void FrameScaler::scale(const VideoFrame& source, const QRect& area, VideoFrame& target) {
    scaleWith(m_context, kKeptFlags, source, area, target);
}

void FrameScaler::scaleWith(SwsContext*& context, int flags, const VideoFrame& source, const QRect& area,
                            VideoFrame& target) {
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
    if (!prepare(context, area.width(), area.height(), target.width(), target.height(), AV_PIX_FMT_YUV420P, flags)) {
        target.fill(16, 128, 128);
        return;
    }
    uint8_t* out[3] = {target.data(0), target.data(1), target.data(2)};
    const int outStrides[3] = {target.stride(0), target.stride(1), target.stride(2)};
    sws_scale(context, planes, strides, 0, area.height(), out, outStrides);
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
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached() ||
        image.bytesPerLine() % (kRowBlock * 4) != 0)
        image = paddedRgbImage(size);
    if (image.isNull()) return;
    // Scaling in I420 and then converting at the small size is about twice as
    // fast as swscale's scaled RGB output; odd sizes take the one-step way.
    const VideoFrame* from = &source;
    if (QSize(source.width(), source.height()) != size && size.width() % 2 == 0 && size.height() % 2 == 0) {
        if (!m_small || m_small->width() != size.width() || m_small->height() != size.height())
            m_small = std::make_unique<VideoFrame>(size.width(), size.height());
        scaleWith(m_previewScale, kScreenFlags, source, QRect(0, 0, source.width(), source.height()), *m_small);
        from = m_small.get();
    }
    if (!prepare(m_toRgb, from->width(), from->height(), size.width(), size.height(), AV_PIX_FMT_RGB32, kScreenFlags)) {
        image.fill(Qt::black);
        return;
    }
    const uint8_t* planes[3] = {from->data(0), from->data(1), from->data(2)};
    const int strides[3] = {from->stride(0), from->stride(1), from->stride(2)};
    uint8_t* out[1] = {image.bits()};
    const int outStrides[1] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(m_toRgb, planes, strides, 0, from->height(), out, outStrides);
}
