/*
 * Tests ClipCutter::cut, which copies a time range of a recorded MP4 into a new clip file. The
 * sources come from ClipTestMovies, plus one movie written here with Mp4Writer. Clip pictures are
 * matched by digest or shown index against the source's, which shows exactly which pictures the
 * clip holds and in what order. Stream durations show that sound and picture cover the asked
 * range. The fixture gives each test its own temporary folder. The cases cover sound left out,
 * ending with the shorter stream, a file whose last fragment is incomplete, failures that must
 * leave no file, and pictures held past their own length.
 */
#include "platform/media/ClipCutter.h"
#include "support/ClipTestMovies.h"
#include "support/TestMedia.h"
#include "platform/media/Mp4Writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using ClipTestMovies::Picture;

// The source picture on screen at `t`: the last one starting no later.
int pictureAt(const std::vector<Picture>& pictures, double t) {
    // Starting at 0 maps a time before the first picture to picture 0. The 1e-9 margin lets a
    // picture that starts exactly at `t` count despite rounding.
    int found = 0;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].time <= t + 1e-9) found = int(i);
    return found;
}

// The last source picture starting before `t`.
int lastPictureBefore(const std::vector<Picture>& pictures, double t) {
    // The comparison is strict, so a picture starting exactly at the end is left out. The result
    // is −1 if no picture starts before `t`.
    int found = -1;
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].time < t - 1e-9) found = int(i);
    return found;
}

struct ClipCutterTest : ::testing::Test {
    QTemporaryDir dir;
    QString output(const QString& name = "clip.mp4") const { return QDir(dir.path()).filePath(name); }

    // The clip holds exactly the source pictures from the one on screen at
    // `start` to the last one that starts before the end, in order, and
    // plays from the first of them.
    void expectPictures(const QString& clip, double start, double end) {
        const std::vector<Picture>& source = ClipTestMovies::recordingPictures();
        ASSERT_FALSE(source.empty());
        const int first = pictureAt(source, start);
        const int last = lastPictureBefore(source, end);
        const std::vector<Picture> pictures = ClipTestMovies::decodePictures(clip);
        // The clip must hold every picture from `first` to `last`, no more and no fewer.
        ASSERT_EQ(int(pictures.size()), last - first + 1);
        // The clip's time line begins at its first picture, whatever the source time of `start`.
        EXPECT_NEAR(pictures.front().time, 0.0, 1e-6);
        for (size_t i = 0; i < pictures.size(); ++i)
            ASSERT_EQ(pictures[i].digest, source[first + i].digest) << "clip picture " << i;
    }
};
}  // namespace

TEST_F(ClipCutterTest, CutsTheRangeFromThePictureOnScreenAtItsStart) {
    struct Case {
        const char* name;
        double start, duration;
    };
    const Case cases[] = {
        {"noted highlight of 10 s at 30 s", 30.25, 9.75},
        {"immediate highlight of 10 s at 30 s", 30.0, 10.0},
        {"from the beginning", 0.0, 3.0},
        {"on a key frame", 31.0, 1.0},
        {"past the end of the movie", 58.0, 10.0},
    };
    // One picture at 30 per second.
    const double frame = 1.0 / 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString clip = output();
        // The clip from the previous case is removed, so a stale file cannot pass the checks.
        QFile::remove(clip);
        const ClipCutter::Result result = ClipCutter::cut(ClipTestMovies::recording(), clip, c.start, c.duration, {});
        ASSERT_TRUE(result.ok()) << result.errorText().toStdString();
        expectPictures(clip, c.start, c.start + c.duration);

        // The source's pictures end at 60 s, so a range reaching past it is expected to be cut
        // short there.
        const double end = std::min(c.start + c.duration, 60.0);
        EXPECT_NEAR(result.value().start, c.start, frame);
        EXPECT_NEAR(result.value().duration, end - c.start, 2 * frame);
        const ClipTestMovies::Durations durations = ClipTestMovies::streamDurations(clip);
        EXPECT_NEAR(durations.video, end - c.start, 2 * frame);
        // Sound from the same instant, to within one AAC frame either end.
        EXPECT_NEAR(durations.audio, end - c.start, 2 * 1024.0 / 48000 + frame);
        EXPECT_GT(result.value().audioPackets, 0);
    }
}

// With the options given, the clip carries pictures only and no sound.
TEST_F(ClipCutterTest, WithoutSoundTheClipHasOnlyAPicture) {
    const ClipCutter::Result result =
        ClipCutter::cut(ClipTestMovies::recording(), output(), 30.25, 9.75, ClipCutter::Options{false, false});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(ClipTestMovies::streamTypes(output()), std::vector<QString>{"video"});
    EXPECT_EQ(result.value().audioPackets, 0);
    // 30.25 + 9.75 = 40.
    expectPictures(output(), 30.25, 40.0);
}

TEST_F(ClipCutterTest, EndsWithTheSoundWhenAskedTo) {
    const QString source = ClipTestMovies::recordingWithShortSound();  // sound stops at 35 s
    ClipCutter::Options options;
    // Default options keep the asked length of picture even though the sound stops 5 s into the
    // range.
    ASSERT_TRUE(ClipCutter::cut(source, output("full.mp4"), 30, 10, options).ok());
    EXPECT_NEAR(ClipTestMovies::streamDuration(output("full.mp4"), "video"), 10.0, 0.07);

    options.endAtShortestStream = true;
    const ClipCutter::Result result = ClipCutter::cut(source, output("short.mp4"), 30, 10, options);
    ASSERT_TRUE(result.ok());
    const auto [video, audio] = ClipTestMovies::streamDurations(output("short.mp4"));
    // The sound stops at 35 s, 5 s after the start, and the picture is trimmed to it.
    EXPECT_NEAR(audio, 5.0, 0.07);
    // The two streams may differ by one picture plus one AAC frame at most.
    EXPECT_NEAR(video, audio, 1.0 / 30 + 1024.0 / 48000);
    EXPECT_NEAR(result.value().duration, video, 1e-3);
}

TEST_F(ClipCutterTest, ReadsAFileStillBeingWritten) {
    const QString source = ClipTestMovies::unfinishedRecording(0.6);  // about 36 s, last fragment cut short
    ASSERT_FALSE(source.isEmpty());
    const ClipCutter::Result result = ClipCutter::cut(source, output(), 30, 10, ClipCutter::Options{true, true});
    ASSERT_TRUE(result.ok()) << result.errorText().toStdString();
    // The source ends about 36 s, about 6 s after the start, so the clip must be well short of the
    // asked 10 s but not empty.
    EXPECT_GT(result.value().duration, 3.0);
    EXPECT_LT(result.value().duration, 9.0);
    const std::vector<Picture> pictures = ClipTestMovies::decodePictures(output());
    const std::vector<Picture>& full = ClipTestMovies::recordingPictures();
    ASSERT_FALSE(pictures.empty());
    // The clip's first picture is found in the full recording. It must be the one on screen at 30
    // s, and the rest must follow it one by one.
    const int first = ClipTestMovies::find(full, pictures.front().digest);
    EXPECT_EQ(first, pictureAt(full, 30.0));
    for (size_t i = 0; i < pictures.size(); ++i) ASSERT_EQ(pictures[i].digest, full[first + i].digest);
    const ClipTestMovies::Durations durations = ClipTestMovies::streamDurations(output());
    EXPECT_NEAR(durations.video, durations.audio, 1.0 / 30 + 1024.0 / 48000);
}

TEST_F(ClipCutterTest, FailuresLeaveNoOutput) {
    using Code = ClipCutter::ErrorCode;
    // A file with a movie's name but text for content.
    QFile notAMovie(QDir(dir.path()).filePath("notes.mp4"));
    ASSERT_TRUE(notAMovie.open(QIODevice::WriteOnly));
    notAMovie.write("not a movie at all");
    notAMovie.close();
    struct Case {
        const char* name;
        QString source;
        QString output;
        double start, duration;
        ClipCutter::Options options;
        Code code;
    };
    const Case cases[] = {
        {"missing source", output("missing.mp4"), output(), 1, 2, {}, Code::SourceUnreadable},
        {"not a movie", notAMovie.fileName(), output(), 1, 2, {}, Code::SourceUnreadable},
        {"sound asked of a silent movie", ClipTestMovies::silentRecording(), output(), 1, 2, {}, Code::NoAudioTrack},
        {"after the end", ClipTestMovies::recording(), output(), 70, 10, {}, Code::EmptyRange},
        {"no length", ClipTestMovies::recording(), output(), 30, 0, {}, Code::EmptyRange},
        {"negative length", ClipTestMovies::recording(), output(), 30, -0.2, {}, Code::EmptyRange},
        {"output folder missing", ClipTestMovies::recording(), QDir(dir.path()).filePath("no/such/clip.mp4"), 1, 2,
         {}, Code::WriteFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClipCutter::Result result = ClipCutter::cut(c.source, c.output, c.start, c.duration, c.options);
        ASSERT_FALSE(result.ok());
        // codeOf maps the error to a code, so each failure is told apart by kind, not by its text.
        EXPECT_EQ(ClipCutter::codeOf(result.error()), c.code);
        EXPECT_FALSE(result.errorText().isEmpty());
        // A failed cut must not leave a partial clip behind.
        EXPECT_FALSE(QFile::exists(c.output));
    }
    // Without sound, a silent movie is fine.
    EXPECT_TRUE(ClipCutter::cut(ClipTestMovies::silentRecording(), output(), 1, 2, ClipCutter::Options{false, false}).ok());
}

namespace {
// A recording whose camera held picture 3 (at 0.1 s) until 0.8 s and picture
// 30 (a key frame, at 1.0 s) until 2.5 s, with the sound going on; the file is
// flushed, as for a cut while it grows, right after each held picture, so
// each ends its fragment with no more than its nominal length. Pictures show
// their index, one for each thirtieth of a second of the recording.
QString recordingWithHeldPictures(const QString& path) {
    Mp4WriterSettings settings;
    settings.video.width = 320;
    settings.video.height = 240;
    settings.video.frameRate = 30;
    settings.audio = AacEncoderSettings{};
    auto created = Mp4Writer::create(path, settings);
    if (!created) return {};
    auto writer = std::move(created).value();
    int64_t sample = 0;
    for (int i = 0; i < 120; ++i) {
        const int64_t us = int64_t(i) * 1000000 / 30;
        // Pictures 4–23 and 31–74 are never written. Picture 3 therefore stays on screen until
        // picture 24 at 0.8 s, and picture 30 until picture 75 at 2.5 s. Sound is written at every
        // step.
        const bool held = (i > 3 && i < 24) || (i > 30 && i < 75);
        if (!held && !writer->writeVideo(TestMedia::indexedFrame(320, 240, i, us), us)) return {};
        // 1600 samples of mono at 48 kHz are one thirtieth of a second, matching one picture step.
        if (!writer->writeAudio(*TestMedia::tone(48000, 1, 1600, us, sample))) return {};
        if ((i == 3 || i == 30) && !writer->flushFragment()) return {};
    }
    // A writer that fails to finish gives an empty path, and the test stops on it.
    return writer->finish() ? path : QString();
}
}  // namespace

// The picture shown at the start was held there past its own length: the clip
// starts with it, and plays as long as asked from the start, picture and sound.
TEST_F(ClipCutterTest, AHeldPictureShownAtTheStartStartsTheClip) {
    const QString source = recordingWithHeldPictures(output("held.mp4"));
    ASSERT_FALSE(source.isEmpty());
    struct Case {
        const char* name;
        double start, duration;
        int firstPicture;
        int pictures;
    };
    // First case: 0.5 + 0.3 ends at 0.8 s, just as picture 24 starts, so only picture 3. Second
    // case: ending at 0.9 s adds pictures 24, 25 and 26, while 27 starts at 0.9 and is left out.
    // Third case: picture 30, then 75–104 up to 3.5 s, which makes 31 pictures.
    const Case cases[] = {
        {"in the first stall, ending as the next picture comes", 0.5, 0.3, 3, 1},
        {"in the first stall, reaching past it", 0.5, 0.4, 3, 4},
        {"in the second stall, held on a key frame", 1.5, 2.0, 30, 31},
    };
    const double frame = 1.0 / 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString clip = output(QStringLiteral("held-clip.mp4"));
        QFile::remove(clip);
        const ClipCutter::Result result = ClipCutter::cut(source, clip, c.start, c.duration, {true, true});
        ASSERT_TRUE(result.ok()) << result.errorText().toStdString();
        EXPECT_NEAR(result.value().start, c.start, frame);
        // The clip runs the asked length from the asked start, even though its first picture began
        // on screen long before that start.
        EXPECT_NEAR(result.value().duration, c.duration, 2 * frame);
        const std::vector<int> indexes = TestMedia::decodeIndices(clip, 320, 240);
        ASSERT_EQ(int(indexes.size()), c.pictures);
        EXPECT_EQ(indexes.front(), c.firstPicture);
        const ClipTestMovies::Durations durations = ClipTestMovies::streamDurations(clip);
        EXPECT_NEAR(durations.video, c.duration, 2 * frame);
        EXPECT_NEAR(durations.audio, c.duration, 2 * 1024.0 / 48000 + frame);
    }
}
