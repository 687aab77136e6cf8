/*
 * Deleters for the FFmpeg handle types, each calling the library's matching free function. Most of
 * them pass the pointer's address so the library can null its own copy.
 */
#include "platform/LibAvHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace LibAv {
void Free::operator()(AVFormatContext* context) const { avformat_close_input(&context); }
void Free::operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
void Free::operator()(AVFrame* frame) const { av_frame_free(&frame); }
void Free::operator()(AVPacket* packet) const { av_packet_free(&packet); }
void Free::operator()(SwsContext* context) const { sws_freeContext(context); }
void Free::operator()(SwrContext* context) const { swr_free(&context); }
void Free::operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }

QString errorText(int code) {
    // The buffer is zeroed so the text is terminated whatever av_strerror writes.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}
}  // namespace LibAv
