#include "platform/media/MovieMerger.h"

#include "platform/camera/TestPattern.h"
#include "platform/camera/TestTone.h"
#include "platform/frames/VideoFrame.h"
#include "platform/media/Mp4Writer.h"
#include "support/MovieReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
constexpr int kMovieWidth = 320;
constexpr int kMovieHeight = 180;
constexpr int kMovieRate = 30;

// A recording like the movie writer's: the test pattern (frame index in code)
// with the test tone, a key frame every 30 frames, no B-frames.
QString makeSource(const QString& path, int frames, bool withAudio = true, int width = kMovieWidth, int height = kMovieHeight,
                   int bitRate = 0) {
    Mp4WriterSettings settings;
    settings.video.bitRate = bitRate;
    settings.video.width = width;
    settings.video.height = height;
    settings.video.frameRate = kMovieRate;
    if (withAudio) settings.audio = AacEncoderSettings{1, 48000, 64000};
    auto writer = Mp4Writer::create(path, settings).valueOr(nullptr);
    if (!writer) return {};
    TestPattern pattern(kMovieRate);
    TestTone tone(48000, 1);
    constexpr int kSamplesPerFrame = 48000 / kMovieRate;
    for (int i = 0; i < frames; ++i) {
        auto frame = std::make_shared<VideoFrame>(width, height);
        pattern.render(i, *frame);
        const int64_t us = int64_t(i) * 1000000 / kMovieRate;
        frame->setPtsUs(us);
        writer->writeVideo(frame, us);
        if (withAudio) {
            AudioBuffer sound;
            sound.sampleRate = 48000;
            sound.channels = 1;
            sound.ptsUs = us;
            sound.samples.resize(kSamplesPerFrame);
            tone.render(int64_t(i) * kSamplesPerFrame, sound.samples.data(), kSamplesPerFrame);
            writer->writeAudio(sound);
        }
    }
    return writer->finish() ? path : QString();
}

std::vector<int64_t> indices(const MovieReader::Movie& movie) {
    std::vector<int64_t> out;
    for (const auto& p : movie.pictures) out.push_back(p.index.value_or(-1));
    return out;
}

std::vector<int64_t> run(int64_t from, int64_t count) {
    std::vector<int64_t> out;
    for (int64_t i = 0; i < count; ++i) out.push_back(from + i);
    return out;
}

class MovieMergerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        a = makeSource(dir.filePath("a.mp4"), 150);
        b = makeSource(dir.filePath("b.mp4"), 60);
        c = makeSource(dir.filePath("c.mp4"), 60, true, 256, 144);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(b.isEmpty());
        ASSERT_FALSE(c.isEmpty());
    }
    QTemporaryDir dir;
    QString a, b, c;
};

struct Case {
    const char* name;
    std::vector<std::tuple<int, int, int>> ranges;  // source (0 a, 1 b, 2 c), first frame, frame count
    int64_t reencoded;  // pictures encoded again; -1: the whole movie
};

TEST_F(MovieMergerTest, ShowsExactlyTheFramesOfEachRangeInOrder) {
    const std::vector<Case> cases = {
        {"key-aligned ranges are copied", {{0, 0, 45}, {1, 0, 60}, {0, 90, 20}}, 0},
        // 47..59 up to the key frame at 60, and 13..29 that end before the next one.
        {"ranges between key frames are bridged to the next key frame", {{0, 0, 20}, {0, 47, 31}, {1, 13, 17}}, 30},
        {"sources encoded differently are encoded again", {{0, 0, 20}, {2, 30, 15}}, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<MovieMerger::Range> ranges;
        std::vector<int64_t> expected;
        for (auto [source, first, count] : test.ranges) {
            ranges.push_back({source == 0 ? a : source == 1 ? b : c, double(first) / kMovieRate, double(count) / kMovieRate});
            const auto part = run(first, count);
            expected.insert(expected.end(), part.begin(), part.end());
        }
        const QString out = dir.filePath(QStringLiteral("out-%1.mp4").arg(test.reencoded));
        MovieMerger merger(ranges, out, {});
        ASSERT_EQ(merger.run(), MovieMerger::Status::Completed) << merger.errorString().toStdString();
        EXPECT_EQ(merger.transcoded(), test.reencoded < 0);
        EXPECT_EQ(merger.reencodedPictures(), test.reencoded);
        EXPECT_FLOAT_EQ(merger.progress(), 1.0f);

        const MovieReader::Movie movie = MovieReader::read(out);
        ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
        EXPECT_EQ(indices(movie), expected);
        EXPECT_NEAR(merger.duration(), double(expected.size()) / kMovieRate, 0.5 / kMovieRate);
        EXPECT_NEAR(*MovieMerger::videoDuration(out), double(expected.size()) / kMovieRate, 0.5 / kMovieRate);
        // Pictures follow each other at the frame rate across the joins.
        for (size_t i = 1; i < movie.pictures.size(); ++i)
            EXPECT_NEAR(movie.pictures[i].time - movie.pictures[i - 1].time, 1.0 / kMovieRate, 0.002) << i;
        // The sound runs along the whole movie, give or take a sound packet at each join.
        ASSERT_TRUE(movie.hasAudio);
        EXPECT_NEAR(movie.audioSeconds(), double(expected.size()) / kMovieRate, 0.03 * double(ranges.size() + 1));
    }
}

TEST_F(MovieMergerTest, ASourceWithoutSoundLeavesItsStretchSilent) {
    const QString silent = makeSource(dir.filePath("silent.mp4"), 30, false);
    MovieMerger merger({{a, 0, 1.0}, {silent, 0, 1.0}, {b, 0, 1.0}}, dir.filePath("out.mp4"), {});
    ASSERT_EQ(merger.run(), MovieMerger::Status::Completed) << merger.errorString().toStdString();
    const MovieReader::Movie movie = MovieReader::read(dir.filePath("out.mp4"));
    EXPECT_EQ(indices(movie).size(), 90u);
    ASSERT_TRUE(movie.hasAudio);
    EXPECT_GT(movie.peak(0.1, 0.9), 0.1);
    EXPECT_LT(movie.peak(1.1, 1.9), 0.01);
    EXPECT_GT(movie.peak(2.1, 2.9), 0.1);
}

TEST_F(MovieMergerTest, WithoutSoundTheMovieHasNoSoundTrack) {
    MovieMerger merger({{a, 0, 1.0}, {b, 0, 1.0}}, dir.filePath("out.mp4"), {.includeAudio = false});
    ASSERT_EQ(merger.run(), MovieMerger::Status::Completed);
    EXPECT_FALSE(MovieReader::read(dir.filePath("out.mp4")).hasAudio);
}

TEST_F(MovieMergerTest, FailureLeavesNothingAndSaysWhy) {
    const QString out = dir.filePath("out.mp4");
    QFile::copy(a, out);  // a stale file of that name goes too
    MovieMerger merger({{a, 0, 1.0}, {dir.filePath("missing.mp4"), 0, 1.0}}, out, {});
    bool completed = false;
    merger.exportAsynchronously([&] { completed = true; });
    while (merger.status() == MovieMerger::Status::Exporting) std::this_thread::yield();
    EXPECT_EQ(merger.status(), MovieMerger::Status::Failed);
    EXPECT_TRUE(merger.errorString().contains("missing.mp4"));
    EXPECT_FALSE(QFile::exists(out));
}

// A step of the merge itself that fails (after the sources opened) tells the
// caller why, whether the ranges are copied or encoded again.
TEST_F(MovieMergerTest, AFailingMergeStepTellsWhy) {
    struct Row {
        const char* name;
        std::vector<MovieMerger::Range> ranges;
        QString output;
        QString why;  // part of the text the caller must get
    };
    const QString noFolder = dir.filePath("no-such-folder/out.mp4");
    const std::vector<Row> rows = {
        {"copied into a folder that is not there", {{a, 0, 1.0}}, noFolder, "no-such-folder"},
        {"encoded again into a folder that is not there", {{a, 0, 1.0}, {c, 0, 1.0}}, noFolder, "no-such-folder"},
        {"copied ranges past the end", {{a, 100, 1.0}}, dir.filePath("past.mp4"), "The ranges hold no picture."},
        {"ranges encoded again past the end", {{a, 100, 1.0}, {c, 100, 1.0}}, dir.filePath("past.mp4"),
         "The ranges hold no picture."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MovieMerger merger(row.ranges, row.output, {});
        EXPECT_EQ(merger.run(), MovieMerger::Status::Failed);
        EXPECT_TRUE(merger.errorString().contains(row.why)) << merger.errorString().toStdString();
        EXPECT_FALSE(QFile::exists(row.output));
    }
}

TEST_F(MovieMergerTest, CancelledExportEndsCancelledWithoutOutput) {
    const QString out = dir.filePath("out.mp4");
    std::vector<MovieMerger::Range> many(40, MovieMerger::Range{a, 0.5, 4.0});
    MovieMerger merger(many, out, {});
    std::atomic<bool> done{false};
    merger.exportAsynchronously([&] { done = true; });
    merger.cancelExport();
    while (!done) std::this_thread::yield();
    EXPECT_EQ(merger.status(), MovieMerger::Status::Cancelled);
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
namespace {
// The source's packets carry no durations: the last picture of the movie must
// still be shown, for a range ending on a frame or between two.
TEST_F(MovieMergerTest, TheMovieKeepsTheLastPictureOfItsLastRange) {
    for (double end : {40.0, 39.5}) {
        MovieMerger merger({{a, 0, end / kMovieRate}}, dir.filePath("o.mp4"), {});
        ASSERT_EQ(merger.run(), MovieMerger::Status::Completed);
        EXPECT_EQ(indices(MovieReader::read(dir.filePath("o.mp4"))), run(0, 40)) << end;
    }
}
}  // namespace

namespace {
// A recording made at a rate of its own: the encoder's level follows the
// rate, so only with that rate can a bridge make the same parameter sets.
TEST_F(MovieMergerTest, ABridgeNeedsTheRateTheSourceWasRecordedAt) {
    const QString fast = makeSource(dir.filePath("fast.mp4"), 90, true, kMovieWidth, kMovieHeight, 2000000);
    for (int hint : {0, 2000000}) {
        SCOPED_TRACE(hint);
        MovieMerger merger({{fast, 0, 1.0}, {fast, 40.0 / kMovieRate, 1.0}}, dir.filePath("o.mp4"), {true, hint});
        ASSERT_EQ(merger.run(), MovieMerger::Status::Completed);
        EXPECT_EQ(merger.transcoded(), hint == 0);
        EXPECT_EQ(merger.reencodedPictures(), hint == 0 ? -1 : 20);
        std::vector<int64_t> expected = run(0, 30);
        for (int64_t i : run(40, 30)) expected.push_back(i);
        EXPECT_EQ(indices(MovieReader::read(dir.filePath("o.mp4"))), expected);
    }
}
}  // namespace
