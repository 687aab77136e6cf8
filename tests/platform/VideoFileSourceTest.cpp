/*
 * Checks VideoFileSource against a movie made by ffmpeg in a temporary folder. The movie is ten
 * pictures, each carrying its own index as a test-pattern code, plus a tone of the same length.
 * The first test plays it through a Collector for more than two loops. It checks that every
 * picture's time stamp and index, and every sound buffer's time stamp, sit on one repeating time
 * line. The second test hands the source paths it cannot open. The third hands it a movie that
 * opens but never yields a picture, which must stop and report once.
 */
#include "CameraTestSupport.h"

#include "platform/camera/TestPattern.h"
#include "platform/camera/TestPatternCode.h"
#include "platform/camera/VideoFileSource.h"
#include "support/PicturelessMovies.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace camera_test;

namespace {
// Ten frames at 25 per second make a 400 ms loop. kFileFrameUs is 40000 µs, so the source must
// report exactly 400000 µs for the loop.
constexpr int kFrames = 10, kFileRate = 25;
constexpr int64_t kFileFrameUs = 1000000 / kFileRate;

// A 0.4 s movie of test-pattern frames 0..9 with a 440 Hz tone, made by the
// ffmpeg tool so our own reading code is not its author.
QString makeMovie(const QTemporaryDir& dir) {
    std::vector<VideoFrame> frames;
    for (int i = 0; i < kFrames; ++i) {
        VideoFrame frame(320, 240);
        // Each picture shows its index i, so TestPatternCode::read can later tell which frame of
        // the loop a decoded picture is.
        TestPattern(kFileRate).render(i, frame);
        frames.push_back(std::move(frame));
    }
    // If writing the raw pictures fails or ffmpeg returns an error text, the result is an empty
    // path, and the test stops on it.
    if (!writeRaw(dir.filePath("in.yuv"), frames)) return {};
    const QString movie = dir.filePath("loop.mp4");
    // The tone lasts 0.4 s, the same as the ten pictures, so both streams end together. It is made
    // at 44.1 kHz, while the source is expected to deliver 48 kHz.
    const QString error = runFfmpeg({"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", "320x240", "-r", "25", "-i",
                                     dir.filePath("in.yuv"), "-f", "lavfi", "-i",
                                     "sine=frequency=440:sample_rate=44100:duration=0.4", "-c:v", "libx264", "-preset",
                                     "ultrafast", "-crf", "18", "-colorspace", "bt709", "-c:a", "aac", movie});
    return error.isEmpty() ? movie : QString();
}
}  // namespace

TEST(VideoFileSource, LoopsPicturesAndSoundOnOneTimeLine) {
    QTemporaryDir dir;
    const QString movie = makeMovie(dir);
    ASSERT_FALSE(movie.isEmpty());

    VideoFileSource source(movie);
    ASSERT_TRUE(source.isValid()) << source.probe().errorText().toStdString();
    EXPECT_EQ(source.label(), "loop.mp4");
    EXPECT_EQ(source.activeFormat(), (CaptureFormat{320, 240, kFileRate}));
    // 10 × 40000 = 400000 µs.
    EXPECT_EQ(source.loopDurationUs(), kFrames * kFileFrameUs);
    EXPECT_TRUE(source.hasAudio());
    EXPECT_FALSE(source.controls().isSupported(CameraControl::ZoomAbsolute));

    Collector collector;
    collector.attach(source);
    // Audio is enabled before start, so sound buffers reach the collector along with the pictures.
    source.setAudioEnabled(true);
    ASSERT_TRUE(source.start());
    // Twenty-five pictures are two and a half loops: indexes 0–9, 0–9, 0–4 give two wraps even if
    // a few pictures are dropped.
    ASSERT_TRUE(collector.waitFor([](Collector& c) { return c.frames.size() >= size_t(kFrames * 2 + 5); }));
    source.stop();

    // The picture stamped n frame periods after the movie's start shows frame n mod 10
    // (a picture that came too late may have been dropped).
    const auto& frames = collector.frames;
    ASSERT_TRUE(TestPatternCode::read(*frames.front().frame));
    // This is the time stamp that frame 0 would have in the loop holding the first picture
    // received. For example, a first picture showing index 3 at 1120000 µs gives 1120000 − 3 ×
    // 40000 = 1000000.
    const int64_t firstPts = frames.front().frame->ptsUs() - *TestPatternCode::read(*frames.front().frame) * kFileFrameUs;
    int wraps = 0;
    std::optional<int64_t> previous;
    for (const auto& f : frames) {
        const int64_t offset = f.frame->ptsUs() - firstPts;
        // Loops are exactly ten periods long, so every picture in every loop lands on a multiple
        // of 40000 µs from firstPts.
        EXPECT_EQ(offset % kFileFrameUs, 0) << "off the movie's pace";
        const auto index = TestPatternCode::read(*f.frame);
        ASSERT_TRUE(index);
        // For example, an offset of 520000 µs is 13 periods, and 13 mod 10 gives index 3.
        EXPECT_EQ(*index, offset / kFileFrameUs % kFrames);
        // A picture is never handed over before the time it is stamped with.
        EXPECT_GE(f.arrivedUs, f.frame->ptsUs());
        // A drop in index means the playback went back to the start of the movie.
        if (previous && *index < *previous) ++wraps;
        previous = index;
    }
    EXPECT_GE(wraps, 2);

    // Sound: 48 kHz stereo, the tone present, and no gap or overlap across the loops.
    const auto& sounds = collector.sounds;
    ASSERT_GT(sounds.size(), size_t(20));
    int64_t samples = 0;
    double energy = 0;
    for (const auto& s : sounds) {
        EXPECT_EQ(s.buffer->sampleRate, 48000);
        EXPECT_EQ(s.buffer->channels, 2);
        // Each buffer must start exactly where the samples before it end at 48 kHz. For example,
        // after 1024 frames the next stamp is 1024 × 1000000 / 48000 = 21333 µs later, in integer
        // arithmetic.
        EXPECT_EQ(s.buffer->ptsUs, sounds.front().buffer->ptsUs + samples * 1000000 / 48000);
        samples += s.buffer->frames();
        for (int16_t v : s.buffer->samples) energy += double(v) * v;
    }
    // This is the RMS over every value of both channels (samples × 2 of them). Above 1000 on the
    // int16 scale means the tone is there, not silence.
    EXPECT_GT(std::sqrt(energy / (samples * 2)), 1000.0);
    // Sound and pictures start their loops together.
    const int64_t loopUs = kFrames * kFileFrameUs;
    // The offset is folded into the range of minus half a loop to plus half a loop. The added
    // loopUs makes a negative remainder positive first. With a 400000 µs loop, an offset of 390000
    // becomes (390000 + 400000 + 200000) mod 400000 − 200000 = −10000. So a sound starting just
    // before a loop boundary still counts as close.
    const int64_t apart = ((sounds.front().buffer->ptsUs - firstPts) % loopUs + loopUs + loopUs / 2) % loopUs - loopUs / 2;
    EXPECT_LE(std::llabs(apart), kFileFrameUs);
}

TEST(VideoFileSource, MissingOrUnreadableFilesDoNotStart) {
    QTemporaryDir dir;
    // A file with a movie's name but text for content.
    QFile text(dir.filePath("notes.mp4"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a movie\n");
    text.close();
    // The three cases are a path with no file, a text file, and a directory.
    for (const QString& path : {dir.filePath("missing.mp4"), dir.filePath("notes.mp4"), dir.path()}) {
        VideoFileSource source(path);
        EXPECT_FALSE(source.isValid()) << path.toStdString();
        // Start on a source that failed its probe must fail too, rather than run.
        const Result<> started = source.start();
        ASSERT_FALSE(started);
        EXPECT_FALSE(source.isRunning());
        EXPECT_FALSE(started.errorText().isEmpty());
        EXPECT_EQ(started.errorText(), source.probe().errorText()) << "start tells why the probe refused the file";
        // A refused file offers no capture formats.
        EXPECT_TRUE(source.formats().empty());
    }
}

// A movie whose pictures cannot be decoded opens, but playing it in a loop
// would go round for ever without a picture: it stops after one pass and says why.
TEST(VideoFileSource, AMovieWithoutAReadablePictureStopsAfterOnePassAndSaysWhy) {
    QTemporaryDir dir;
    const QString movie = pictureless_movies::undecodablePictures(dir.path());
    ASSERT_FALSE(movie.isEmpty());
    VideoFileSource source(movie);
    ASSERT_TRUE(source.isValid()) << source.probe().errorText().toStdString();

    Collector collector;
    collector.attach(source);
    std::mutex mutex;
    std::condition_variable reported;
    QStringList errors;
    // The report is guarded by the mutex because the test thread waits on the condition variable
    // while the source plays.
    source.setErrorCallback([&](const QString& message) {
        std::lock_guard lock(mutex);
        errors << message;
        reported.notify_all();
    });
    ASSERT_TRUE(source.start());
    {
        std::unique_lock lock(mutex);
        // The predicate form also catches a report made before the wait begins. Sixty seconds is
        // only an upper bound.
        ASSERT_TRUE(reported.wait_for(lock, std::chrono::seconds(60), [&] { return !errors.isEmpty(); }));
    }
    source.stop();
    std::lock_guard lock(mutex);
    // Exactly one report, even after stop: the source gave up after one pass instead of looping
    // and reporting again.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains("no picture")) << errors.front().toStdString();
    EXPECT_TRUE(errors.front().contains("Choose another movie")) << errors.front().toStdString();
    EXPECT_TRUE(collector.frames.empty());
}
