/*
 * Converts decoded pictures into pooled I420 frames, limited-range BT.709, with odd dimensions
 * rounded down to even. A picture that is already limited-range BT.709 YUV420P has its planes
 * copied directly. Every other picture goes through a swscale context that is kept until the
 * source format or size changes. The frame pool is recreated whenever the output size changes.
 */
#include "platform/camera/FrameConverter.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {
// The "J" formats are full-range variants of the plain ones; swscale wants the
// plain one with the range given separately.
AVPixelFormat plainFormat(AVPixelFormat format, bool& fullRange) {
    // Formats other than the four "J" ones leave fullRange as the caller set it from the picture's
    // colour range.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
    default: return format;
    }
}
}  // namespace

// Tagged colour spaces map directly to swscale matrices. An untagged picture uses BT.601 in Bt601
// mode; otherwise a 720-line picture gets BT.709 and a 480-line one BT.601.
int FrameConverter::matrixOf(const AVFrame* picture) const {
    switch (picture->colorspace) {
    case AVCOL_SPC_BT709: return SWS_CS_ITU709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
    default:
        if (m_untagged == Untagged::Bt601) return SWS_CS_ITU601;
        return picture->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

MutableVideoFramePtr FrameConverter::convert(const AVFrame* picture) {
    // Pictures under 2x2 cannot hold even one 2x2 chroma block, so they give null.
    if (!picture || picture->width < 2 || picture->height < 2) return nullptr;
    // Clearing the low bit rounds down to even, so 641x481 becomes 640x480 and chroma planes cover
    // whole pixel pairs.
    const int width = picture->width & ~1, height = picture->height & ~1;
    if (!m_pool || m_pool->width() != width || m_pool->height() != height) m_pool = FramePool::create(width, height);
    MutableVideoFramePtr frame = m_pool->acquire();

    bool fullRange = picture->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat source = plainFormat(static_cast<AVPixelFormat>(picture->format), fullRange);
    const int matrix = matrixOf(picture);

    // The pixels already match the output, so each plane is copied row by row for the output's
    // plane height with no scaling.
    if (source == AV_PIX_FMT_YUV420P && !fullRange && matrix == SWS_CS_ITU709) {
        for (int plane = 0; plane < 3; ++plane)
            av_image_copy_plane(frame->data(plane), frame->stride(plane), picture->data[plane], picture->linesize[plane],
                                frame->stride(plane), frame->planeHeight(plane));
        return frame;
    }

    // The output size follows from the source size, so keying the context on source format and
    // size covers both.
    if (!m_scaler || m_sourceFormat != source || m_sourceWidth != picture->width || m_sourceHeight != picture->height) {
        m_scaler.reset(sws_getContext(picture->width, picture->height, source, width, height, AV_PIX_FMT_YUV420P,
                                      SWS_BILINEAR, nullptr, nullptr, nullptr));
        m_sourceFormat = source;
        m_sourceWidth = picture->width;
        m_sourceHeight = picture->height;
    }
    if (!m_scaler) return nullptr;
    // Matrix and range can differ between pictures of the same format, so they are set for every
    // picture. The target is BT.709 limited range, with brightness 0 and contrast and saturation
    // at 1 << 16, which is 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(m_scaler.get(), sws_getCoefficients(matrix), fullRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
    uint8_t* const planes[4] = {frame->data(0), frame->data(1), frame->data(2), nullptr};
    const int strides[4] = {frame->stride(0), frame->stride(1), frame->stride(2), 0};
    // A non-positive result means nothing was written, so no frame is returned.
    if (sws_scale(m_scaler.get(), picture->data, picture->linesize, 0, picture->height, planes, strides) <= 0)
        return nullptr;
    return frame;
}
