#pragma once
#include "platform/LibAvHandles.h"

#include <QString>
#include <memory>
#include <optional>

struct AVFormatContext;
struct AVStream;

// A movie opened for reading, with its picture stream and, when asked for
// and present, its sound stream.
struct SourceMovie {
    LibAv::FormatContextPtr format;
    int video = -1;
    int audio = -1;  // -1: none
    AVStream* videoStream() const;
    AVStream* audioStream() const;
};

struct SourceMovieError {
    bool noPicture = false;  // the file was read but has no picture; otherwise it cannot be read
    QString text;
};

// Opens `path` and finds its streams; the reason when it cannot be used.
std::optional<SourceMovieError> openSourceMovie(const QString& path, bool withAudio, SourceMovie& movie);

// Closes the file of an output being written, then frees the muxer.
struct OutputMovieFree {
    void operator()(AVFormatContext* context) const;
};
using OutputMoviePtr = std::unique_ptr<AVFormatContext, OutputMovieFree>;

// An MP4 muxer for `path`, its file not open yet; null with FFmpeg's code.
OutputMoviePtr newMp4Output(const QString& path, int& code);
// A track of `output` that takes the packets of `in` as they are; null when
// it cannot be made.
AVStream* addCopiedTrack(AVFormatContext* output, const AVStream* in);

struct OutputStartError {
    bool header = false;  // the file opened, but the header could not be written
    int code = 0;
};
// Opens the output's file and writes the header.
std::optional<OutputStartError> startOutput(AVFormatContext* output, const QString& path);
