#include "platform/media/H264Encoder.h"

#include "platform/media/MediaLog.h"
#include "platform/media/VideoEncoderSetup.h"
#include "platform/media/VideoPacketDrain.h"

#include "platform/LibAvHandles.h"
#include "platform/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace {

ResultError failH264(const ResultError& error) {
    Log::warning(kMediaLog, "H.264 encoder: " + error.text);
    return error;
}

// Keeps a shared frame alive for as long as libavcodec holds the AVFrame that
// wraps its planes, so the encoder reads the caller's memory without a copy.
void releaseFrame(void* opaque, uint8_t*) { delete static_cast<VideoFramePtr*>(opaque); }

}  // namespace

QString H264Encoder::presetForPixelRate(double pixelsPerSecond) {
    if (pixelsPerSecond <= 30.0e6) return "veryfast";   // up to 1280×720 at 30
    if (pixelsPerSecond <= 70.0e6) return "superfast";  // up to 1920×1080 at 30
    return "ultrafast";
}

Result<std::unique_ptr<H264Encoder>> H264Encoder::open(const H264EncoderSettings& settings) {
    // A short key frame interval is raised to a second's worth below, so any will do here.
    if (Result<> usable = checkVideoSettings({settings.width, settings.height, settings.frameRate,
                                              std::max(1, settings.keyFrameInterval), settings.bitRate});
        !usable)
        return failH264(usable.error());
    std::unique_ptr<H264Encoder> enc(new H264Encoder());
    enc->m_settings = settings;
    enc->m_settings.width &= ~1;
    enc->m_settings.height &= ~1;
    const int fps = std::max(1, static_cast<int>(std::lround(settings.frameRate)));
    enc->m_settings.keyFrameInterval = std::max(settings.keyFrameInterval, fps);
    enc->m_preset = settings.preset.isEmpty()
                        ? presetForPixelRate(double(enc->m_settings.width) * enc->m_settings.height * settings.frameRate)
                        : settings.preset;

    Result<LibAv::CodecContextPtr> context =
        newVideoEncoderContext("libx264", {enc->m_settings.width, enc->m_settings.height, settings.frameRate,
                                           enc->m_settings.keyFrameInterval, settings.bitRate});
    if (!context) return failH264(context.error());
    enc->m_ctx = std::move(context).value();
    AVCodecContext* ctx = enc->m_ctx.get();
    ctx->rc_max_rate = settings.bitRate;
    ctx->rc_buffer_size = static_cast<int>(std::max(1.0, settings.bitRate * std::max(0.1, settings.vbvSeconds)));
    ctx->thread_count = 0;  // as many as x264 finds useful
    av_opt_set(ctx->priv_data, "preset", enc->m_preset.toUtf8().constData(), 0);
    if (!settings.tune.isEmpty()) av_opt_set(ctx->priv_data, "tune", settings.tune.toUtf8().constData(), 0);
    const QString profile = settings.profile.toLower();
    av_opt_set(ctx->priv_data, "profile",
               profile.contains("high") ? "high" : profile.contains("main") ? "main" : "baseline", 0);
    av_opt_set_int(ctx->priv_data, "forced-idr", 1, 0);

    Result<LibAv::PacketPtr> packet = openVideoEncoder(ctx);
    if (!packet) return failH264(packet.error());
    enc->m_packet = std::move(packet).value();
    if (ctx->extradata && ctx->extradata_size > 0)
        enc->m_extradata.assign(ctx->extradata, ctx->extradata + ctx->extradata_size);
    enc->m_pendingBitRate = settings.bitRate;
    enc->m_appliedBitRate = settings.bitRate;
    return enc;
}

H264Encoder::~H264Encoder() = default;

void H264Encoder::applyBitRate() {
    const int wanted = m_pendingBitRate.load();
    if (wanted <= 0 || wanted == m_appliedBitRate) return;
    // libx264 reconfigures itself when these change between frames; the VBV
    // buffer was set at open, which is what makes a live change possible.
    m_ctx->bit_rate = wanted;
    m_ctx->rc_max_rate = wanted;
    m_ctx->rc_buffer_size = static_cast<int>(std::max(1.0, wanted * std::max(0.1, m_settings.vbvSeconds)));
    m_appliedBitRate = wanted;
}

bool H264Encoder::encode(const VideoFramePtr& frame, bool forceKeyFrame, std::vector<EncodedPacketPtr>& out) {
    if (!frame || frame->ptsUs() <= m_lastPts) return false;
    applyBitRate();

    AVFrame* input = av_frame_alloc();
    if (!input) return false;
    if (frame->width() == m_ctx->width && frame->height() == m_ctx->height) {
        auto* holder = new VideoFramePtr(frame);
        input->buf[0] = av_buffer_create(const_cast<uint8_t*>(frame->data(0)), frame->byteSize(), releaseFrame,
                                         holder, AV_BUFFER_FLAG_READONLY);
        if (!input->buf[0]) {
            delete holder;
            av_frame_free(&input);
            return false;
        }
        for (int p = 0; p < 3; ++p) {
            input->data[p] = const_cast<uint8_t*>(frame->data(p));
            input->linesize[p] = frame->stride(p);
        }
        input->width = m_ctx->width;
        input->height = m_ctx->height;
        input->format = AV_PIX_FMT_YUV420P;
    } else {
        // The one conversion: a frame of another size is scaled here, on the encoder's thread.
        m_sws.reset(sws_getCachedContext(m_sws.release(), frame->width(), frame->height(), AV_PIX_FMT_YUV420P,
                                         m_ctx->width, m_ctx->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr));
        if (!m_scaled || av_frame_make_writable(m_scaled.get()) < 0) {
            m_scaled.reset(av_frame_alloc());
            if (m_scaled) {
                m_scaled->width = m_ctx->width;
                m_scaled->height = m_ctx->height;
                m_scaled->format = AV_PIX_FMT_YUV420P;
                if (av_frame_get_buffer(m_scaled.get(), 0) < 0) m_scaled.reset();
            }
        }
        if (!m_sws || !m_scaled) {
            av_frame_free(&input);
            return false;
        }
        const uint8_t* src[3] = {frame->data(0), frame->data(1), frame->data(2)};
        const int srcStride[3] = {frame->stride(0), frame->stride(1), frame->stride(2)};
        sws_scale(m_sws.get(), src, srcStride, 0, frame->height(), m_scaled->data, m_scaled->linesize);
        av_frame_ref(input, m_scaled.get());
    }
    input->pts = frame->ptsUs();
    input->pict_type = forceKeyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    input->color_range = AVCOL_RANGE_MPEG;
    input->colorspace = AVCOL_SPC_BT709;
    m_lastPts = frame->ptsUs();
    const bool ok = send(input, out);
    av_frame_free(&input);
    return ok;
}

void H264Encoder::flush(std::vector<EncodedPacketPtr>& out) { send(nullptr, out); }

bool H264Encoder::send(AVFrame* frame, std::vector<EncodedPacketPtr>& out) {
    const Result<> sent = encodeVideoFrame(m_ctx.get(), m_packet.get(), frame, out);
    if (sent) return true;
    Log::warning(kMediaLog, "H.264 encoder refused a frame: " + sent.errorText());
    return false;
}
