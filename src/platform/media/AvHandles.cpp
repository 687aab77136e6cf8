/*
 * Deleters that call each FFmpeg type's own free function, the pointer-to-pointer ones on a local
 * copy. averror turns an FFmpeg error code into FFmpeg's message text.
 */
#include "platform/media/AvHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

void AvFree::operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
void AvFree::operator()(AVPacket* p) const { av_packet_free(&p); }
void AvFree::operator()(AVFrame* p) const { av_frame_free(&p); }
void AvFree::operator()(SwsContext* p) const { sws_freeContext(p); }
void AvFree::operator()(SwrContext* p) const { swr_free(&p); }
void AvFree::operator()(AVAudioFifo* p) const { av_audio_fifo_free(p); }

QString averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}
