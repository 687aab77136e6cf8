#pragma once
#include "platform/Result.h"
#include "platform/camera/LibAv.h"

#include <QString>

// Reads one stream of an input (a file or a libavdevice device) and decodes it.
class MediaDecoder {
public:
    enum class Status { Frame, Again, End, Error };

    // format null: guessed from the file. nonBlocking: a device read that has
    // nothing yet answers Again instead of waiting. threads: the decoder's
    // threads, 0 for as many as it finds useful.
    Result<> open(const QString& url, const AVInputFormat* format, AVDictionary** options, AVMediaType type,
                  bool nonBlocking, int threads = 0);
    // A movie or sound file of the library or the Documents folder, opened
    // only by the demuxers MediaFileInput allows.
    Result<> openFile(const QString& path, AVMediaType type);
    // The next decoded frame of the stream into frame.
    Status next(AVFrame* frame);
    // Back to the start of the input, decoder flushed.
    bool rewind();

    AVFormatContext* format() const { return m_format.get(); }
    AVStream* stream() const { return m_stream; }
    AVCodecContext* codec() const { return m_codec.get(); }
    QString errorString() const { return m_error; }

private:
    LibAv::FormatContextPtr m_format;
    LibAv::CodecContextPtr m_codec;
    LibAv::PacketPtr m_packet;
    AVStream* m_stream = nullptr;
    bool m_draining = false;
    QString m_error;
};
