#pragma once
#include "platform/Result.h"

#include <QString>
#include <cstdint>

// Cuts a time range out of a movie into a new MP4 by stream copy: packets are
// carried over as they are, never decoded or encoded, so the clip keeps the
// recording's encoding and costs only the reading and writing.
//
// Times are seconds from the source's first video frame. The clip's picture
// starts with the frame on screen at `start` (the frame shown at that
// instant); the packets before it back to the preceding key frame are written
// too, and an edit list hides them, so players start on that frame. Sound is
// taken from the same instant on. The clip ends with the last frame that
// starts before `start + duration` (or with the movie).
//
// Works on files still being written (fragmented MP4 without an index at the
// end): a cut packet at the end of the file ends the input there.
//
// Blocking: call it off the GUI thread. On failure nothing is left at the
// output path.
class ClipCutter {
public:
    enum class ErrorCode {
        SourceUnreadable,  // missing, not a movie, or unreadable
        NoVideoTrack,
        NoAudioTrack,      // sound was asked for and the source has none
        EmptyRange,        // no picture (or, when asked for, no sound) in the range
        WriteFailed,       // the output could not be made or written
    };

    struct Options {
        bool includeAudio = true;  // when true the source must have a sound track
        // End the clip where the shorter of picture and sound ends (a file
        // still being written may hold sound only up to an earlier point).
        bool endAtShortestStream = false;
    };

    struct Clip {
        double start = 0;             // source seconds of the clip's first shown frame
        double duration = 0;          // seconds the clip plays
        int64_t videoPackets = 0;     // pictures written, the hidden lead-in included
        int64_t audioPackets = 0;
    };

    // A failure's code is an ErrorCode; its text is for logs and, wrapped, for the user.
    using Result = ::Result<Clip>;
    static ErrorCode codeOf(const ResultError& error) { return static_cast<ErrorCode>(error.code); }

    static Result cut(const QString& sourcePath, const QString& outputPath, double start, double duration,
                      const Options& options);
};
