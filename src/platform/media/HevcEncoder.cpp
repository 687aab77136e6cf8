#include "platform/media/HevcEncoder.h"

#include "platform/media/MediaLog.h"
#include "platform/media/VideoEncoderSetup.h"
#include "platform/media/VideoPacketDrain.h"

#include "platform/LibAvHandles.h"
#include "platform/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace {

ResultError failHevc(const ResultError& error) {
    Log::warning(kMediaLog, "HEVC encoder: " + error.text);
    return error;
}

}  // namespace

bool HevcEncoder::isAvailable() { return avcodec_find_encoder_by_name("libx265") != nullptr; }

Result<std::unique_ptr<HevcEncoder>> HevcEncoder::open(const HevcEncoderSettings& settings) {
    if (Result<> usable = checkVideoSettings(
            {settings.width, settings.height, settings.frameRate, settings.keyFrameInterval, settings.bitRate});
        !usable)
        return failHevc(usable.error());
    std::unique_ptr<HevcEncoder> enc(new HevcEncoder());
    enc->m_settings = settings;
    enc->m_settings.width &= ~1;
    enc->m_settings.height &= ~1;
    const double pixelRate = double(enc->m_settings.width) * enc->m_settings.height * settings.frameRate;
    const QString preset = !settings.preset.isEmpty() ? settings.preset
                           : pixelRate <= 30.0e6    ? QStringLiteral("superfast")
                                                    : QStringLiteral("ultrafast");

    Result<LibAv::CodecContextPtr> context =
        newVideoEncoderContext("libx265", {enc->m_settings.width, enc->m_settings.height, settings.frameRate,
                                           settings.keyFrameInterval, settings.bitRate});
    if (!context) return failHevc(context.error());
    enc->m_ctx = std::move(context).value();
    AVCodecContext* ctx = enc->m_ctx.get();
    av_opt_set(ctx->priv_data, "preset", preset.toUtf8().constData(), 0);
    av_opt_set_int(ctx->priv_data, "forced-idr", 1, 0);
    // Closed GOPs: every key frame is an IDR, where a stream copy may begin.
    const QByteArray params = QString("bframes=0:open-gop=0:keyint=%1:min-keyint=1:log-level=error")
                                  .arg(settings.keyFrameInterval)
                                  .toUtf8();
    av_opt_set(ctx->priv_data, "x265-params", params.constData(), 0);
    Result<LibAv::PacketPtr> packet = openVideoEncoder(ctx);
    if (!packet) return failHevc(packet.error());
    enc->m_packet = std::move(packet).value();
    return enc;
}

HevcEncoder::~HevcEncoder() = default;

bool HevcEncoder::encode(const VideoFramePtr& frame, bool forceKeyFrame, std::vector<EncodedPacketPtr>& out) {
    if (!frame || frame->ptsUs() <= m_lastPts) return false;
    if (!m_scaled) {
        LibAv::FramePtr scaled(av_frame_alloc());
        if (!scaled) return false;
        scaled->width = m_ctx->width;
        scaled->height = m_ctx->height;
        scaled->format = AV_PIX_FMT_YUV420P;
        if (av_frame_get_buffer(scaled.get(), 0) < 0) return false;
        m_scaled = std::move(scaled);
    }
    // libx265 copies the picture in, so one frame of our own is enough.
    if (av_frame_make_writable(m_scaled.get()) < 0) return false;
    const uint8_t* src[3] = {frame->data(0), frame->data(1), frame->data(2)};
    const int srcStride[3] = {frame->stride(0), frame->stride(1), frame->stride(2)};
    if (frame->width() == m_ctx->width && frame->height() == m_ctx->height) {
        for (int p = 0; p < 3; ++p) {
            const int rowBytes = p == 0 ? m_ctx->width : m_ctx->width / 2;
            const int rows = p == 0 ? m_ctx->height : m_ctx->height / 2;
            for (int r = 0; r < rows; ++r)
                std::memcpy(m_scaled->data[p] + size_t(r) * m_scaled->linesize[p], src[p] + size_t(r) * srcStride[p],
                            size_t(rowBytes));
        }
    } else {
        m_sws.reset(sws_getCachedContext(m_sws.release(), frame->width(), frame->height(), AV_PIX_FMT_YUV420P,
                                         m_ctx->width, m_ctx->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr));
        if (!m_sws) return false;
        sws_scale(m_sws.get(), src, srcStride, 0, frame->height(), m_scaled->data, m_scaled->linesize);
    }
    m_scaled->pts = frame->ptsUs();
    m_scaled->pict_type = forceKeyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    m_scaled->color_range = AVCOL_RANGE_MPEG;
    m_scaled->colorspace = AVCOL_SPC_BT709;
    m_lastPts = frame->ptsUs();
    return send(m_scaled.get(), out);
}

void HevcEncoder::flush(std::vector<EncodedPacketPtr>& out) { send(nullptr, out); }

bool HevcEncoder::send(AVFrame* frame, std::vector<EncodedPacketPtr>& out) {
    const Result<> sent = encodeVideoFrame(m_ctx.get(), m_packet.get(), frame, out);
    if (sent) return true;
    Log::warning(kMediaLog, "HEVC encoder refused a frame: " + sent.errorText());
    return false;
}
