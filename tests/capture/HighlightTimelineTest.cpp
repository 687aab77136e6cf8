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
}  // namespace
