/*
 * Writes Matroska files of one track whose packets hold only zero bytes, through libavformat, for
 * tests of movies without pictures. For 16-bit PCM, zero bytes are silence that decodes; for MJPEG
 * they are no image at all. Each function returns the written path, or an empty string when any
 * step fails.
 */
#include "support/PicturelessMovies.h"

#include "platform/camera/LibAv.h"

#include <QDir>

namespace {

struct Track {
    AVMediaType type;
    AVCodecID codec;
    AVRational timeBase;
    int packets;
    int packetBytes;
    int64_t packetDuration;  // in timeBase
};

// A Matroska file of one track whose packets are all zero bytes.
QString write(const QString& path, const Track& track) {
    AVFormatContext* raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_alloc_output_context2(&raw, nullptr, "matroska", name.constData()) < 0 || !raw) return {};
    // The deleter closes the output file only when avio_open got as far as opening it, then frees
    // the context.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> output(raw, [](AVFormatContext* context) {
        if (context->pb) avio_closep(&context->pb);
        avformat_free_context(context);
    });
    AVStream* stream = avformat_new_stream(raw, nullptr);
    if (!stream) return {};
    stream->time_base = track.timeBase;
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = track.type;
    parameters->codec_id = track.codec;
    if (track.type == AVMEDIA_TYPE_VIDEO) {
        parameters->width = 320;
        parameters->height = 240;
        parameters->format = AV_PIX_FMT_YUVJ420P;
        stream->avg_frame_rate = AVRational{25, 1};
    } else {
        parameters->sample_rate = 48000;
        av_channel_layout_default(&parameters->ch_layout, 1);
        parameters->format = AV_SAMPLE_FMT_S16;
        parameters->bits_per_coded_sample = 16;
        parameters->block_align = 2;
    }
    if (avio_open(&raw->pb, name.constData(), AVIO_FLAG_WRITE) < 0) return {};
    if (avformat_write_header(raw, nullptr) < 0) return {};
    // av_interleaved_write_frame takes the packet's data and leaves it blank, so the same packet
    // is filled afresh with av_new_packet each pass.
    LibAv::PacketPtr packet(av_packet_alloc());
    if (!packet) return {};
    for (int i = 0; i < track.packets; ++i) {
        if (av_new_packet(packet.get(), track.packetBytes) < 0) return {};
        std::fill_n(packet->data, track.packetBytes, uint8_t(0));
        packet->stream_index = stream->index;
        // The stream's time base is rescaled to because avformat_write_header may replace the one
        // set above with the muxer's own.
        packet->pts = packet->dts = av_rescale_q(i * track.packetDuration, track.timeBase, stream->time_base);
        packet->duration = av_rescale_q(track.packetDuration, track.timeBase, stream->time_base);
        packet->flags |= AV_PKT_FLAG_KEY;
        if (av_interleaved_write_frame(raw, packet.get()) < 0) return {};
    }
    if (av_write_trailer(raw) < 0) return {};
    return path;
}

}  // namespace

namespace pictureless_movies {

// At 48000 Hz a 40 ms packet is 1920 samples of 2 bytes, 3840 bytes; 50 packets make 2 s.
QString soundOnly(const QString& folder) {
    // 2 s of 48 kHz mono in 50 packets of 40 ms.
    return write(QDir(folder).filePath("sound only.mkv"),
                 Track{AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_PCM_S16LE, AVRational{1, 48000}, 50, 1920 * 2, 1920});
}

// Eight 64 KiB packets of one frame each at 1/25 s cover 0.32 s.
QString undecodablePictures(const QString& folder) {
    return write(QDir(folder).filePath("no pictures.mkv"),
                 Track{AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_MJPEG, AVRational{1, 25}, 8, 64 * 1024, 1});
}

}  // namespace pictureless_movies
