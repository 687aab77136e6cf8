#include "capture/HighlightTimeline.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
using Stretch = HighlightTimeline::Stretch;
constexpr double kOpen = INFINITY;  // a stretch still being recorded

struct Case {
    const char* name;
    std::vector<Stretch> file;
    double start, duration;  // recorded seconds, as the screen notes them
    double fileStart, fileDuration;
};

TEST(HighlightTimeline, AHighlightLandsOnTheFilesTimeLine) {
    const Case cases[] = {
        {"one recording without a pause: the file is the recording", {}, 16, 10, 16, 10},
        {"a recording still going on", {{kOpen, 0, kOpen}}, 16, 10, 16, 10},
        // 30 s recorded, paused, resumed: the merged movie holds the second span from 30 s.
        {"after a pause, in the merged movie", {{30, 0, 30}, {40, 30, 40}}, 42, 10, 42, 10},
        // The same recording written whole: the pause lasted 20 s, so the second span starts at 50 s.
        {"after a pause, in the uncut recording", {{30, 0, 30}, {kOpen, 50, kOpen}}, 42, 10, 62, 10},
        {"reaching back over a pause, merged: both sides of it", {{30, 0, 30}, {40, 30, 40}}, 25, 10, 25, 10},
        // The merged movie's span after a pause starts at the picture before it.
        {"reaching back over a pause, merged, the spans a picture apart", {{30, 0, 30}, {40, 29.9, 40}}, 25, 10, 25,
         9.9},
        {"reaching back over a pause, uncut: the pause is not in the clip", {{30, 0, 30}, {kOpen, 50, kOpen}}, 25, 10,
         50, 5},
        {"asked 1.3 s in with 2 s of pre-roll: only what exists", {}, -0.7, 2, 0, 1.3},
        {"noted at 0 in a merged movie: from its start", {{30, 0, 30}, {40, 30, 40}}, 0, 10, 0, 10},
        {"past the end of the merged movie: up to its end", {{30, 0, 30}, {5, 30, 4.9}}, 30, 10, 30, 4.9},
        // Recording in clips: the clip being recorded started 12 s into the recording.
        {"the clip being recorded holds none of the earlier clip", {{12, 0, 0}, {kOpen, 0, kOpen}}, 10, 5, 0, 3},
        {"the clip being recorded", {{12, 0, 0}, {kOpen, 0, kOpen}}, 16, 2, 4, 2},
        {"merged clips, each without its tail", {{11.9, 0, 11.8}, {20, 11.8, 19.9}}, 12.9, 2, 12.8, 2},
        {"no length: nothing", {}, 10, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HighlightTimeline::Clip clip = HighlightTimeline(c.file).clip(c.start, c.duration);
        EXPECT_NEAR(clip.start, c.fileStart, 1e-9);
        EXPECT_NEAR(clip.duration, c.fileDuration, 1e-9);
    }
}
struct PiecesCase {
    const char* name;
    std::vector<Stretch> files;
    double start, duration;
    std::vector<HighlightTimeline::Piece> pieces;
};

TEST(HighlightTimeline, AHighlightOverAPauseIsMadeOfThePiecesOnEitherSide) {
    const PiecesCase cases[] = {
        {"one recording without a pause: one piece", {}, 16, 10, {{0, 16, 10}}},
        {"asked before the start: only what exists", {}, -0.7, 2, {{0, 0, 1.3}}},
        // The uncut recording: a 20 s pause between the spans.
        {"uncut: both sides of the pause", {{30, 0, 30}, {kOpen, 50, kOpen}}, 25, 10, {{0, 25, 5}, {0, 50, 5}}},
        {"uncut: within the span being recorded", {{30, 0, 30}, {kOpen, 50, kOpen}}, 42, 10, {{0, 62, 10}}},
        // Spans that follow on in one file are one piece.
        {"merged movie: one piece", {{30, 0, 30}, {40, 30, 40}}, 25, 10, {{0, 25, 10}}},
        // Clips: 12 s in the first file, the second one being recorded.
        {"clips: the end of one clip and the start of the next", {{12, 0, 12, 0}, {kOpen, 0, kOpen, 1}}, 10, 5,
         {{0, 10, 2}, {1, 0, 3}}},
        {"clips: a clip the file keeps less of", {{12, 0, 11.5, 0}, {kOpen, 0, kOpen, 1}}, 10, 5, {{0, 10, 1.5}, {1, 0, 3}}},
        {"clips, paused: the last clip closed", {{12, 0, 12, 0}, {8, 0, 8, 1}}, 15, 5, {{1, 3, 5}}},
        {"no length: nothing", {}, 10, 0, {}},
    };
    for (const PiecesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HighlightTimeline::Piece> pieces = HighlightTimeline(c.files).pieces(c.start, c.duration);
        ASSERT_EQ(pieces.size(), c.pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].file, c.pieces[i].file);
            EXPECT_NEAR(pieces[i].start, c.pieces[i].start, 1e-9);
            EXPECT_NEAR(pieces[i].duration, c.pieces[i].duration, 1e-9);
        }
    }
}
}  // namespace
