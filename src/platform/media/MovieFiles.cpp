/*
 * Holds the helpers shared by the movie writers. openSourceMovie opens a movie through
 * MediaFileInput, picks its best picture stream and, when asked, a sound stream related to it.
 * newMp4Output, addCopiedTrack and startOutput build an MP4 muxer, called in that order, so that
 * the tracks exist before the file is opened and the header is written. OutputMovieFree frees such
 * a muxer whether or not its file was opened.
 */
#include "platform/media/MovieFiles.h"

#include "platform/media/MediaFileInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QFile>

// Valid only after a successful openSourceMovie, when `video` is a real stream index.
AVStream* SourceMovie::videoStream() const { return format->streams[video]; }
AVStream* SourceMovie::audioStream() const { return audio >= 0 ? format->streams[audio] : nullptr; }

// FFmpeg failures are tagged Unreadable and a missing picture NoPicture, so callers can tell them
// apart by the code.
Result<> openSourceMovie(const QString& path, bool withAudio, SourceMovie& movie) {
    AVFormatContext* raw = nullptr;
    int rc = MediaFileInput::open(&raw, path);
    if (rc < 0)
        return Result<>::failure(QStringLiteral("The movie %1 cannot be opened: %2").arg(path, LibAv::errorText(rc)),
                                 static_cast<int>(SourceMovieFailure::Unreadable));
    // The context is stored in `movie` before the later steps, so a failure below still leaves it
    // owned by `movie`.
    movie.format.reset(raw);
    rc = avformat_find_stream_info(raw, nullptr);
    if (rc < 0)
        return Result<>::failure(QStringLiteral("The movie %1 cannot be read: %2").arg(path, LibAv::errorText(rc)),
                                 static_cast<int>(SourceMovieFailure::Unreadable));
    movie.video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (movie.video < 0)
        return Result<>::failure(QStringLiteral("The movie %1 has no picture.").arg(path),
                                 static_cast<int>(SourceMovieFailure::NoPicture));
    // The sound stream is the one av_find_best_stream relates to the picture stream.
    if (withAudio) movie.audio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, movie.video, nullptr, 0);
    // av_find_best_stream returns a negative FFmpeg error code when there is no sound, and that
    // code becomes the plain -1 that audioStream tests.
    if (movie.audio < 0) movie.audio = -1;
    return {};
}

// pb is set only once startOutput has opened the file, so a muxer abandoned earlier is just freed.
void OutputMovieFree::operator()(AVFormatContext* context) const {
    if (context->pb) avio_closep(&context->pb);
    avformat_free_context(context);
}

Result<OutputMoviePtr> newMp4Output(const QString& path) {
    AVFormatContext* raw = nullptr;
    // The muxer is chosen by the name "mp4", not by the path's extension.
    const int code = avformat_alloc_output_context2(&raw, nullptr, "mp4", QFile::encodeName(path).constData());
    if (code < 0 || !raw) return Result<OutputMoviePtr>::failure(LibAv::errorText(code), code);
    return OutputMoviePtr(raw);
}

AVStream* addCopiedTrack(AVFormatContext* output, const AVStream* in) {
    AVStream* out = avformat_new_stream(output, nullptr);
    if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) return nullptr;
    // A zero tag lets the MP4 muxer pick its own tag instead of the source container's. The time
    // base is only a hint that the muxer may change when it writes the header.
    out->codecpar->codec_tag = 0;
    out->time_base = in->time_base;
    return out;
}

// Must come after every track has been added. The failure code tells a file that could not be
// opened from a header that could not be written.
Result<> startOutput(AVFormatContext* output, const QString& path) {
    int rc = avio_open(&output->pb, QFile::encodeName(path).constData(), AVIO_FLAG_WRITE);
    if (rc < 0) return Result<>::failure(LibAv::errorText(rc), static_cast<int>(OutputStartFailure::Open));
    rc = avformat_write_header(output, nullptr);
    if (rc < 0) return Result<>::failure(LibAv::errorText(rc), static_cast<int>(OutputStartFailure::Header));
    return {};
}
