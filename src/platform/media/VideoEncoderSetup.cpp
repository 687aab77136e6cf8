/*
 * Builds the libavcodec video encoders that share one setup. checkVideoSettings screens the
 * requested shape, newVideoEncoderContext makes a context with the common fields, the caller adds
 * its codec's own options, and openVideoEncoder opens the context and allocates the output packet.
 * The contexts use a microsecond time base, so frame and packet times are microseconds of the
 * file.
 */
#include "platform/media/VideoEncoderSetup.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

Result<> checkVideoSettings(const VideoEncoderShape& s) {
    // The rate test is written negated so that a NaN frame rate fails too: NaN > 0 is false. Sizes
    // from 16 to 8192 pass on each side, so 8192x8192 is accepted and 8193 wide is not.
    if (s.width < 16 || s.height < 16 || s.width > 8192 || s.height > 8192 || !(s.frameRate > 0 && s.frameRate <= 240) ||
        s.bitRate <= 0 || s.keyFrameInterval < 1)
        return Result<>::failure(QString("unusable settings %1x%2 at %3 fps, %4 bit/s")
            .arg(s.width).arg(s.height).arg(s.frameRate).arg(s.bitRate));
    return {};
}

Result<LibAv::CodecContextPtr> newVideoEncoderContext(const char* encoderName, const VideoEncoderShape& shape) {
    using Made = Result<LibAv::CodecContextPtr>;
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec) return Made::failure(QString("%1 is not available in this FFmpeg").arg(encoderName));
    LibAv::CodecContextPtr context(avcodec_alloc_context3(codec));
    AVCodecContext* ctx = context.get();
    if (!ctx) return Made::failure("out of memory");
    ctx->width = shape.width;
    ctx->height = shape.height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->time_base = AVRational{1, 1000000};
    // Turns the double rate into a fraction with a denominator of at most 100000, e.g. 30.0
    // becomes 30/1.
    ctx->framerate = av_d2q(shape.frameRate, 100000);
    ctx->gop_size = shape.keyFrameInterval;
    // With no B-frames, decoding order equals display order, so each packet's dts can match its
    // pts.
    ctx->max_b_frames = 0;
    ctx->bit_rate = shape.bitRate;
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The pictures are tagged as limited-range BT.709, matching the frames the callers hand in.
    ctx->color_range = AVCOL_RANGE_MPEG;
    ctx->colorspace = AVCOL_SPC_BT709;
    ctx->color_primaries = AVCOL_PRI_BT709;
    ctx->color_trc = AVCOL_TRC_BT709;
    return context;
}

Result<LibAv::PacketPtr> openVideoEncoder(AVCodecContext* context) {
    using Opened = Result<LibAv::PacketPtr>;
    // No option dictionary is passed, so codec-specific options must already be set on the context
    // before this call.
    const int rc = avcodec_open2(context, context->codec, nullptr);
    if (rc < 0) return Opened::failure(QString("cannot open %1: %2").arg(context->codec->name, LibAv::errorText(rc)));
    LibAv::PacketPtr packet(av_packet_alloc());
    if (!packet) return Opened::failure("out of memory");
    return packet;
}
