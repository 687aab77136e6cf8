#include "capture/MovieTimeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr int64_t kTimelineFrameUs = 33333;
constexpr int64_t kAudioUs = 21333;  // 1024 samples at 48 kHz

// Plays a camera's pictures (at their time) and sound (when each buffer is
// complete) into a time line, pausing and resuming at the given source times,
// and keeps what was written.
struct Playback {
    struct Item {
        int64_t sourceUs;
        int64_t fileUs;
    };
    std::vector<Item> video;
    std::vector<Item> audio;  // fileUs: first sample kept
    std::vector<int64_t> audioEnds;
    std::vector<bool> keyFrames;

    static Playback play(MovieTimeline& timeline, int64_t untilUs, const std::map<int64_t, bool>& pauses,
                    bool withSound = true, int64_t soundStopsAtUs = INT64_MAX) {
        Playback run;
        auto pause = pauses.begin();
        int64_t nextFrame = 0;
        int64_t nextAudio = 0;
        while (nextFrame < untilUs || nextAudio < untilUs) {
            const int64_t audioArrives = nextAudio + kAudioUs;
            const int64_t now = std::min(nextFrame, audioArrives);
            while (pause != pauses.end() && pause->first <= now) {
                timeline.setPaused(pause->second);
                ++pause;
            }
            if (nextFrame <= audioArrives) {
                const auto v = timeline.video(nextFrame, true);
                if (v.write) {
                    run.video.push_back({nextFrame, v.fileUs});
                    run.keyFrames.push_back(v.keyFrame);
                }
                nextFrame += kTimelineFrameUs;
            } else {
                if (withSound && nextAudio < soundStopsAtUs) {
                    const auto a = timeline.audio(nextAudio, kAudioUs, true);
                    if (a.write) {
                        run.audio.push_back({nextAudio + a.skipUs, a.fileUs});
                        run.audioEnds.push_back(a.fileUs + kAudioUs - a.skipUs);
                    }
                }
                nextAudio += kAudioUs;
            }
        }
        return run;
    }
};

MovieTimeline started(bool withSound = true) {
    MovieTimeline timeline(kTimelineFrameUs);
    timeline.setHasAudio(withSound);
    timeline.start();
    return timeline;
}

}  // namespace

TEST(MovieTimeline, FileStartsAtTheFirstPictureAndSoundBeforeItIsNotWritten) {
    MovieTimeline timeline = started();
    EXPECT_FALSE(timeline.audio(0, kAudioUs, true).write);  // before any picture
    EXPECT_EQ(timeline.durationUs(), 0);
    const auto first = timeline.video(30000, true);
    ASSERT_TRUE(first.write);
    EXPECT_EQ(first.fileUs, 0);
    // A buffer that began before the first picture keeps only what follows it.
    const auto straddling = timeline.audio(21333, kAudioUs, true);
    ASSERT_TRUE(straddling.write);
    EXPECT_EQ(straddling.fileUs, 0);
    EXPECT_EQ(straddling.skipUs, 30000 - 21333);
    EXPECT_FALSE(timeline.video(30000, true).write);  // not after the last picture
    EXPECT_TRUE(timeline.video(63333, true).write);
    EXPECT_EQ(timeline.durationUs(), 33333);
}

TEST(MovieTimeline, PicturesTheEncoderCannotTakeAreDroppedButStillStartTheFile) {
    MovieTimeline timeline = started();
    const MovieTimeline::Video refused = timeline.video(1000, false);
    EXPECT_FALSE(refused.write);
    EXPECT_TRUE(refused.dropped) << "the writer counts it";
    EXPECT_TRUE(timeline.started());
    EXPECT_TRUE(timeline.audio(1000, kAudioUs, true).write);  // sound may follow at once
    const MovieTimeline::Video taken = timeline.video(34333, true);
    EXPECT_EQ(taken.fileUs, 33333);
    EXPECT_FALSE(taken.dropped);
    // A picture the file does not want is no drop, whether the encoder could take it or not.
    timeline.setPaused(true);
    EXPECT_FALSE(timeline.video(67666, false).dropped);
    timeline.stop();
    EXPECT_FALSE(timeline.video(101000, false).dropped);
}

// Every pause is cut out: the pictures have no hole longer than about two
// frames, the sound follows on without overlap (strictly increasing), both
// streams get the same offset after each resume, and the first picture after
// a cut is a key frame.
TEST(MovieTimeline, PausesAreCutOutOfBothStreamsAlike) {
    struct Case {
        const char* name;
        std::map<int64_t, bool> pauses;
        bool withSound;
        int64_t soundStopsAtUs;
    };
    const std::vector<Case> cases = {
        {"one long pause", {{2000000, true}, {4000000, false}}, true, INT64_MAX},
        {"three pauses", {{1000000, true}, {1500000, false}, {2500000, true}, {3700000, false},
                          {4100000, true}, {4150000, false}}, true, INT64_MAX},
        {"pause shorter than a frame", {{2000000, true}, {2010000, false}}, true, INT64_MAX},
        {"no sound track", {{2000000, true}, {4000000, false}}, false, INT64_MAX},
        {"sound stops during the pause", {{2000000, true}, {3000000, false}}, true, 2500000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieTimeline timeline = started(c.withSound);
        const Playback run = Playback::play(timeline, 6000000, c.pauses, c.withSound, c.soundStopsAtUs);
        ASSERT_GT(run.video.size(), 60u);

        int64_t paused = 0;
        for (auto it = c.pauses.begin(); it != c.pauses.end(); ++it)
            paused += it->second ? -it->first : it->first;
        const int64_t fileLength = run.video.back().fileUs;
        // The soundless stretch makes the pictures wait at most a second.
        const int64_t slack =
            c.soundStopsAtUs == INT64_MAX ? 3 * kTimelineFrameUs : MovieTimeline::kSoundWaitUs + 3 * kTimelineFrameUs;
        EXPECT_NEAR(double(fileLength), double(6000000 - paused), double(slack));

        std::map<int64_t, int> cuts;  // offset → pictures written with it
        for (size_t i = 1; i < run.video.size(); ++i) {
            const int64_t step = run.video[i].fileUs - run.video[i - 1].fileUs;
            EXPECT_GT(step, 0);
            // At a cut the last picture may stand for up to a frame and a sound buffer longer.
            EXPECT_LE(step, 2 * kTimelineFrameUs + kAudioUs) << "hole in the pictures at " << run.video[i].fileUs;
            const int64_t offset = run.video[i].sourceUs - run.video[i].fileUs;
            if (offset != run.video[i - 1].sourceUs - run.video[i - 1].fileUs) {
                EXPECT_TRUE(run.keyFrames[i]);
            }
        }
        for (const auto& v : run.video) ++cuts[v.sourceUs - v.fileUs];
        for (size_t i = 0; i < run.audio.size(); ++i) {
            if (i > 0) {
                EXPECT_GE(run.audio[i].fileUs, run.audioEnds[i - 1]) << "sound overlaps at " << i;
            }
            EXPECT_TRUE(cuts.count(run.audio[i].sourceUs - run.audio[i].fileUs))
                << "sound cut differently from the pictures at " << run.audio[i].fileUs;
        }
        if (c.withSound && c.soundStopsAtUs == INT64_MAX) {
            EXPECT_NEAR(double(run.audio.size()), double(fileLength) / kAudioUs, 4.0);
        }
    }
}

// Sound that goes on into the pause until the next picture counts as
// recorded; a resume before any picture came measures a gap of zero or less,
// which must not keep the pictures waiting.
TEST(MovieTimeline, ResumeWithoutAGapReleasesThePictures) {
    MovieTimeline timeline = started();
    ASSERT_TRUE(timeline.video(0, true).write);
    ASSERT_TRUE(timeline.audio(0, kAudioUs, true).write);
    timeline.setPaused(true);
    EXPECT_FALSE(timeline.audio(kAudioUs, kAudioUs, true).write);  // counted, not written
    timeline.setPaused(false);
    const auto sound = timeline.audio(2 * kAudioUs, kAudioUs, true);
    ASSERT_TRUE(sound.write);
    EXPECT_EQ(sound.fileUs, 2 * kAudioUs);
    EXPECT_EQ(timeline.offsetUs(), 0);
    EXPECT_TRUE(timeline.video(kTimelineFrameUs, true).write);
}

TEST(MovieTimeline, PauseBeforeTheFirstPictureCutsNothing) {
    MovieTimeline timeline = started();
    timeline.setPaused(true);
    EXPECT_FALSE(timeline.video(0, true).write);
    timeline.setPaused(false);
    const auto first = timeline.video(500000, true);
    ASSERT_TRUE(first.write);
    EXPECT_EQ(first.fileUs, 0);
    EXPECT_TRUE(timeline.audio(500000, kAudioUs, true).write);
}

TEST(MovieTimeline, NothingIsTakenAfterStop) {
    MovieTimeline timeline = started();
    ASSERT_TRUE(timeline.video(0, true).write);
    timeline.stop();
    EXPECT_FALSE(timeline.video(kTimelineFrameUs, true).write);
    EXPECT_FALSE(timeline.audio(0, kAudioUs, true).write);
    EXPECT_FALSE(timeline.isRecording());
}
