#include "platform/media/VideoEncoderSetup.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

QString unusableVideoSettings(const VideoEncoderShape& s) {
    if (s.width < 16 || s.height < 16 || s.width > 8192 || s.height > 8192 || !(s.frameRate > 0 && s.frameRate <= 240) ||
        s.bitRate <= 0 || s.keyFrameInterval < 1)
        return QString("unusable settings %1x%2 at %3 fps, %4 bit/s")
            .arg(s.width).arg(s.height).arg(s.frameRate).arg(s.bitRate);
    return {};
}

LibAv::CodecContextPtr newVideoEncoderContext(const char* encoderName, const VideoEncoderShape& shape,
                                                QString& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec) {
        error = QString("%1 is not available in this FFmpeg").arg(encoderName);
        return nullptr;
    }
    LibAv::CodecContextPtr context(avcodec_alloc_context3(codec));
    AVCodecContext* ctx = context.get();
    if (!ctx) {
        error = "out of memory";
        return nullptr;
    }
    ctx->width = shape.width;
    ctx->height = shape.height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->time_base = AVRational{1, 1000000};
    ctx->framerate = av_d2q(shape.frameRate, 100000);
    ctx->gop_size = shape.keyFrameInterval;
    ctx->max_b_frames = 0;
    ctx->bit_rate = shape.bitRate;
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ctx->color_range = AVCOL_RANGE_MPEG;
    ctx->colorspace = AVCOL_SPC_BT709;
    ctx->color_primaries = AVCOL_PRI_BT709;
    ctx->color_trc = AVCOL_TRC_BT709;
    return context;
}

bool openVideoEncoder(AVCodecContext* context, LibAv::PacketPtr& packet, QString& error) {
    const int rc = avcodec_open2(context, context->codec, nullptr);
    if (rc < 0) {
        error = QString("cannot open %1: %2").arg(context->codec->name, LibAv::errorText(rc));
        return false;
    }
    packet.reset(av_packet_alloc());
    if (!packet) {
        error = "out of memory";
        return false;
    }
    return true;
}
