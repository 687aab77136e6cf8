/*
 * Opens a media file or device with FFmpeg and decodes one stream of it, one frame per call. open
 * builds the format context, picks the best stream of the wanted type, opens its decoder and
 * discards every other stream. next alternates between taking decoded frames and feeding packets,
 * and reports Frame, Again, End or Error. At end of input it drains the decoder, and rewind seeks
 * back and flushes so the input can play again.
 */
#include "platform/camera/MediaDecoder.h"

#include "platform/media/MediaFileInput.h"

#include <QObject>

Result<> MediaDecoder::open(const QString& url, const AVInputFormat* format, AVDictionary** options,
                            AVMediaType type, bool nonBlocking, int threads) {
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) return Result<>::failure(QObject::tr("Out of memory"));
    // With this flag, reads that have no data yet return EAGAIN, which next reports as
    // Status::Again.
    if (nonBlocking) raw->flags |= AVFMT_FLAG_NONBLOCK;
    const QByteArray path = url.toUtf8();
    int result = avformat_open_input(&raw, path.constData(), format, options);
    // avformat_open_input frees the context on failure.
    if (result < 0) return Result<>::failure(LibAv::errorText(result));
    m_format.reset(raw);
    // Devices describe their stream in the header; probing one would spin on "try again".
    result = nonBlocking ? 0 : avformat_find_stream_info(raw, nullptr);
    if (result < 0) return Result<>::failure(LibAv::errorText(result));
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(raw, type, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) {
        // A stream found without a usable decoder is also reported as "No such stream".
        return Result<>::failure(index == AVERROR_STREAM_NOT_FOUND || index >= 0 ? QObject::tr("No such stream")
                                                                                 : LibAv::errorText(index));
    }
    m_stream = raw->streams[index];
    m_codec.reset(avcodec_alloc_context3(decoder));
    m_packet.reset(av_packet_alloc());
    if (!m_codec || !m_packet) return Result<>::failure(QObject::tr("Out of memory"));
    // Timestamps in decoded frames are read in the stream's time base. A threads value of 0 lets
    // libavcodec choose the thread count.
    avcodec_parameters_to_context(m_codec.get(), m_stream->codecpar);
    m_codec->pkt_timebase = m_stream->time_base;
    m_codec->thread_count = threads;
    result = avcodec_open2(m_codec.get(), decoder, nullptr);
    if (result < 0) return Result<>::failure(LibAv::errorText(result));
    // Other streams are never decoded; their packets need not be demuxed either.
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        if (int(i) != index) raw->streams[i]->discard = AVDISCARD_ALL;
    return {};
}

Result<> MediaDecoder::openFile(const QString& path, AVMediaType type) {
    AVDictionary* options = nullptr;
    MediaFileInput::addOptions(&options);
    Result<> opened = open(QString::fromUtf8(MediaFileInput::url(path)), nullptr, &options, type, false);
    // open may consume entries of the dictionary; whatever is left is freed here.
    av_dict_free(&options);
    return opened;
}

MediaDecoder::Status MediaDecoder::next(AVFrame* frame) {
    if (!m_codec) return Status::Error;
    for (;;) {
        // Frames already inside the decoder are taken before any further packet is read.
        int result = avcodec_receive_frame(m_codec.get(), frame);
        if (result == 0) return Status::Frame;
        if (result == AVERROR_EOF) return Status::End;
        if (result != AVERROR(EAGAIN)) {
            m_error = LibAv::errorText(result);
            return Status::Error;
        }
        // While draining, EAGAIN means the decoder holds nothing more.
        if (m_draining) return Status::End;
        result = av_read_frame(m_format.get(), m_packet.get());
        if (result == AVERROR(EAGAIN)) return Status::Again;
        // A read error with the byte stream at end of file also counts as the end. A null packet
        // puts the decoder into draining so its last frames come out.
        if (result == AVERROR_EOF || (result < 0 && m_format->pb && avio_feof(m_format->pb))) {
            m_draining = true;
            avcodec_send_packet(m_codec.get(), nullptr);
            continue;
        }
        if (result < 0) {
            m_error = LibAv::errorText(result);
            return Status::Error;
        }
        // Packets of other streams are skipped, and every packet is unreferenced before the next
        // read so it can be reused.
        if (m_packet->stream_index == m_stream->index) {
            result = avcodec_send_packet(m_codec.get(), m_packet.get());
            // A damaged packet costs a frame, not the stream.
            if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_INVALIDDATA) {
                av_packet_unref(m_packet.get());
                m_error = LibAv::errorText(result);
                return Status::Error;
            }
        }
        av_packet_unref(m_packet.get());
    }
}

bool MediaDecoder::rewind() {
    if (!m_format || !m_codec) return false;
    // Seeks the stream to its start time, or to 0 when it has none, falling back to seeking the
    // default stream to 0.
    if (av_seek_frame(m_format.get(), m_stream->index, m_stream->start_time != AV_NOPTS_VALUE ? m_stream->start_time : 0,
                      AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(m_format.get(), -1, 0, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // The flush drops frames buffered from before the seek, and clearing m_draining lets next read
    // packets again.
    avcodec_flush_buffers(m_codec.get());
    m_draining = false;
    return true;
}
