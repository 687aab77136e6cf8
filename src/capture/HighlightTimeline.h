#pragma once
#include <vector>

// Where a highlight lands in the file it is cut from. The screen notes a
// highlight in recorded seconds, pauses left out (the recorded duration it
// shows); the file is made of stretches of that time line, each found at its
// own place in the file (the merged movie, the uncut recording with its
// pauses, or the clip being recorded). A highlight reaching back before the
// recording, or over time that is not in the file, keeps what exists.
class HighlightTimeline {
public:
    // `recorded` seconds of the recording that the file holds from `at`
    // for `held` seconds (fewer when the file keeps less of them, 0 when it
    // holds none of them: an earlier clip).
    struct Stretch {
        double recorded = 0;
        double at = 0;
        double held = 0;
        int file = 0;  // which of the recording's files holds it (clips: one file each)
    };
    struct Clip {
        double start = 0;     // seconds in the file
        double duration = 0;  // never negative
        bool operator==(const Clip&) const = default;
    };

    HighlightTimeline() = default;
    explicit HighlightTimeline(std::vector<Stretch> stretches) : m_stretches(std::move(stretches)) {}

    void append(const Stretch& stretch) { m_stretches.push_back(stretch); }
    // The file time of recorded second `t`: past the last stretch it runs on
    // in step with the last one (a stretch still being recorded).
    double fileTime(double t) const;
    // The highlight of `duration` seconds from recorded second `start`, as
    // one piece of one file.
    Clip clip(double start, double duration) const;
    // The same highlight whole, across pauses: the pieces of the files that
    // hold it, in recorded order; pieces that follow on in one file are one.
    struct Piece {
        int file = 0;
        double start = 0;  // seconds in that file
        double duration = 0;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> pieces(double start, double duration) const;

private:
    std::vector<Stretch> m_stretches;
};
