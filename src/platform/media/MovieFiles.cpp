#include "platform/media/MovieFiles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>

AVStream* SourceMovie::videoStream() const { return format->streams[video]; }
AVStream* SourceMovie::audioStream() const { return audio >= 0 ? format->streams[audio] : nullptr; }

std::optional<SourceMovieError> openSourceMovie(const QString& path, bool withAudio, SourceMovie& movie) {
    AVFormatContext* raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = avformat_open_input(&raw, name.constData(), nullptr, nullptr);
    if (rc < 0)
        return SourceMovieError{false,
                                QStringLiteral("The movie %1 cannot be opened: %2").arg(path, LibAv::errorText(rc))};
    movie.format.reset(raw);
    rc = avformat_find_stream_info(raw, nullptr);
    if (rc < 0)
        return SourceMovieError{false,
                                QStringLiteral("The movie %1 cannot be read: %2").arg(path, LibAv::errorText(rc))};
    movie.video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (movie.video < 0) return SourceMovieError{true, QStringLiteral("The movie %1 has no picture.").arg(path)};
    if (withAudio) movie.audio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, movie.video, nullptr, 0);
    if (movie.audio < 0) movie.audio = -1;
    return std::nullopt;
}

void OutputMovieFree::operator()(AVFormatContext* context) const {
    if (context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
}

OutputMoviePtr newMp4Output(const QString& path, int& code) {
    AVFormatContext* raw = nullptr;
    code = avformat_alloc_output_context2(&raw, nullptr, "mp4", QFile::encodeName(path).constData());
    return OutputMoviePtr(code < 0 ? nullptr : raw);
}

AVStream* addCopiedTrack(AVFormatContext* output, const AVStream* in) {
    AVStream* out = avformat_new_stream(output, nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) return nullptr;
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    return out;
}

std::optional<OutputStartError> startOutput(AVFormatContext* output, const QString& path) {
    int rc = avio_open(&output->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE);
    if (rc < 0) return OutputStartError{false, rc};
    rc = avformat_write_header(output, nullptr);
    if (rc < 0) return OutputStartError{true, rc};
    return std::nullopt;
}
