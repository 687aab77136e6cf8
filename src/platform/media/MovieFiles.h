#pragma once
#include "platform/LibAvHandles.h"
#include "platform/Result.h"

#include <QString>
#include <memory>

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

// Error codes of openSourceMovie.
enum class SourceMovieFailure {
    Unreadable,  // the file cannot be opened or read
    NoPicture,   // the file was read but has no picture
};

// Opens `path` into `movie` and finds its streams; the reason when it cannot be used.
Result<> openSourceMovie(const QString& path, bool withAudio, SourceMovie& movie);

// Closes the file of an output being written, then frees the muxer.
struct OutputMovieFree {
    void operator()(AVFormatContext* context) const;
};
using OutputMoviePtr = std::unique_ptr<AVFormatContext, OutputMovieFree>;

// An MP4 muxer for `path`, its file not open yet; fails with FFmpeg's code and text.
Result<OutputMoviePtr> newMp4Output(const QString& path);
// A track of `output` that takes the packets of `in` as they are; null when
// it cannot be made.
AVStream* addCopiedTrack(AVFormatContext* output, const AVStream* in);

// Error codes of startOutput; the text is FFmpeg's.
enum class OutputStartFailure {
    Open = 1,    // the file could not be opened
    Header = 2,  // the file opened, but the header could not be written
};
// Opens the output's file and writes the header.
Result<> startOutput(AVFormatContext* output, const QString& path);
