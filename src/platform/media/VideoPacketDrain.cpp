/*
 * Pushes one picture, or the end-of-stream null, into an opened encoder. It then collects every
 * packet the encoder has ready as EncodedPacket copies, so one call can append zero or several
 * packets.
 */
#include "platform/media/VideoPacketDrain.h"

#include "platform/LibAvHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

Result<> encodeVideoFrame(AVCodecContext* encoder, AVPacket* scratch, AVFrame* frame,
                          std::vector<EncodedPacketPtr>& out) {
    int rc = avcodec_send_frame(encoder, frame);
    // After a flush, a further send returns AVERROR_EOF; that is not treated as an error.
    if (rc < 0 && rc != AVERROR_EOF) return Result<>::failure(LibAv::errorText(rc));
    // The loop stops at the first negative return, which is EAGAIN while more input is needed or
    // EOF once the encoder is drained.
    while ((rc = avcodec_receive_packet(encoder, scratch)) >= 0) {
        auto packet = std::make_shared<EncodedPacket>();
        packet->kind = EncodedPacket::Kind::Video;
        packet->ptsUs = scratch->pts;
        packet->dtsUs = scratch->dts == AV_NOPTS_VALUE ? scratch->pts : scratch->dts;
        packet->keyFrame = (scratch->flags & AV_PKT_FLAG_KEY) != 0;
        packet->data.assign(scratch->data, scratch->data + scratch->size);
        out.push_back(std::move(packet));
        // The bytes are copied out first, so the scratch packet can be released and reused for the
        // next receive.
        av_packet_unref(scratch);
    }
    return {};
}
