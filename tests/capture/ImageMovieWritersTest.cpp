/*
 * Runs the image-movie writers end to end and reads each file back with MovieReader. A
 * TQImageMovieWriter is fed pictures and sound stamped on a ManualClock and is paused both ways.
 * Two KWImageMovies are joined by SideBySide into one KWImageMovieWriter. A missing source is
 * reported through a delegate, and a repeating KWImageMovie is stepped picture by picture.
 * strength measures how loud one frequency is in the decoded sound. Each test waits on a promise
 * or a dispatch group with a time limit before it looks at the result.
 */
#include "capture/KWImageMovie.h"
#include "capture/KWImageMovieManager.h"
#include "capture/KWImageMovieWriter.h"
#include "capture/TQImageMovieWriter.h"
#include "platform/Clock.h"
#include "support/ClipTestMovies.h"
#include "support/MovieReader.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// The size of every movie made here; SideBySide's output is twice as wide.
constexpr int kMovieWidth = 320;
constexpr int kMovieHeight = 180;
// The frame rate the tests expect: 1 / kFps is the step between stamped pictures, about 33333 µs.
constexpr double kFps = 30;

// Relative strength of one frequency in a stretch of sound (Goertzel).
double strength(const std::vector<int16_t>& samples, int rate, double from, double to, double hz) {
    // from and to are seconds and become sample indices, with the end clipped to what was decoded,
    // so a window past the end gives fewer samples or 0.
    const size_t begin = size_t(from * rate), end = std::min(samples.size(), size_t(to * rate));
    if (end <= begin) return 0;
    // Radians per sample at hz: for 1000 Hz at a rate of 48000, 2π·1000/48000 ≈ 0.131.
    const double w = 2 * M_PI * hz / rate;
    double s1 = 0, s2 = 0;
    for (size_t i = begin; i < end; ++i) {
        // Each sample is scaled from int16 to about -1..1 and drives the second-order recurrence,
        // in which s1 and s2 hold the last two outputs.
        const double s = samples[i] / 32768.0 + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Squared magnitude at hz from the last two recurrence values; dividing its root by the window
    // length lets windows of different lengths be compared.
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return std::sqrt(power) / double(end - begin);
}

// One way of pausing and resuming the writer, named so that both ways run the same test.
struct PauseCase {
    const char* name;
    std::function<void(TQImageMovieWriter&)> pause;
    std::function<void(TQImageMovieWriter&)> resume;
};

class TQImageMovieWriterPauseTest : public ::testing::TestWithParam<PauseCase> {};

// Pictures and sound stamped on a manual clock, one second recorded, one
// second paused, one second recorded: the file holds two seconds without a
// hole, pictures one frame apart all through and sound as long as them.
TEST_P(TQImageMovieWriterPauseTest, APauseLeavesNoHoleInTheFile) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("paused.mp4");
    ManualClock clock(100.0);
    TQImageMovieWriter writer(path, QSizeF(kMovieWidth, kMovieHeight), clock);
    writer.setEncodingLiveVideo(false);  // nothing dropped for want of room
    writer.setHasAudioTrack(true);
    writer.startRecording();
    int index = 0;
    int64_t sampleIndex = 0;
    // Each step stamps a picture and a 1600-sample tone with the clock's time in µs. 1600 samples
    // at 48000 Hz last 1/30 s, one picture's length, so sound and pictures stay equally long.
    const auto feed = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const int64_t pts = std::llround(clock.now() * 1e6);
            writer.newFrame(TestMedia::indexedFrame(kMovieWidth, kMovieHeight, index++, pts), 0);
            writer.processAudioBuffer(TestMedia::tone(48000, 1, 1600, pts, sampleIndex));
            clock.advance(1 / kFps);
        }
    };
    feed(30);
    // The middle 30 steps fall inside the pause, so the file should keep only the first and last
    // 30 pictures, 60 in all.
    GetParam().pause(writer);
    feed(30);
    GetParam().resume(writer);
    feed(30);
    std::promise<void> done;
    writer.finishRecordingWithCompletionHandler([&] { done.set_value(); });
    ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);

    const MovieReader::Movie movie = MovieReader::read(path);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_EQ(movie.pictures.size(), 60u);
    // No step may be off by more than a quarter frame, so a one-second hole where the pause was
    // fails here.
    for (size_t i = 1; i < movie.pictures.size(); ++i) {
        const double step = movie.pictures[i].time - movie.pictures[i - 1].time;
        EXPECT_NEAR(step, 1 / kFps, 0.25 / kFps) << "between pictures " << i - 1 << " and " << i;
    }
    // 60 pictures span 59 steps: 59/30 ≈ 1.967 s.
    EXPECT_NEAR(movie.pictures.back().time - movie.pictures.front().time, 59 / kFps, 0.01);
    ASSERT_TRUE(movie.hasAudio);
    // 60 buffers of 1/30 s make 2.0 s of sound.
    EXPECT_NEAR(movie.audioSeconds(), 2.0, 0.1);
    EXPECT_NEAR(writer.duration(), 59 / kFps, 0.01);
}

// measuredOnTheClock pauses through pauseRecording/resumeRecording; measuredFromTheStream uses
// setPaused, so the break is taken from the stream's own times.
INSTANTIATE_TEST_SUITE_P(
    BothWaysOfPausing, TQImageMovieWriterPauseTest,
    ::testing::Values(PauseCase{"measuredOnTheClock", [](TQImageMovieWriter& w) { w.pauseRecording(); },
                                [](TQImageMovieWriter& w) { w.resumeRecording(); }},
                      PauseCase{"measuredFromTheStream", [](TQImageMovieWriter& w) { w.setPaused(true); },
                                [](TQImageMovieWriter& w) { w.setPaused(false); }}),
    [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });

// Two pictures of the same size side by side, stamped with the first one's time.
class SideBySide final : public FrameOutput, public FrameTarget {
public:
    // A picture on index 0 is held as the left half until a picture on another index completes the
    // pair; a second left picture replaces the first.
    void newFrame(const VideoFramePtr& frame, int index) override {
        if (index == 0) {
            m_left = frame;
            return;
        }
        // A right picture with no left one waiting, or of a different size, is dropped and nothing
        // is sent.
        if (!m_left || m_left->width() != frame->width() || m_left->height() != frame->height()) return;
        auto both = std::make_shared<VideoFrame>(frame->width() * 2, frame->height());
        for (int plane = 0; plane < 3; ++plane) {
            // Each row copies the left picture's stride in bytes, then the right picture's row
            // straight after it, so the joined row holds two strides.
            const int width = m_left->stride(plane);
            for (int row = 0; row < m_left->planeHeight(plane); ++row) {
                uint8_t* out = both->data(plane) + row * both->stride(plane);
                std::memcpy(out, m_left->data(plane) + row * width, size_t(width));
                std::memcpy(out + width, frame->data(plane) + row * width, size_t(width));
            }
        }
        // The pair takes the left picture's time.
        both->setPtsUs(m_left->ptsUs());
        // Cleared so that the next right picture waits for a new left one instead of reusing this
        // one.
        m_left.reset();
        sendFrame(both);
    }

private:
    VideoFramePtr m_left;
};

// Counts how often the movie reports that it has finished playing.
class Finished final : public KWImageMovieDelegate {
public:
    void didCompletePlayingMovie() override { ++count; }
    std::atomic<int> count{0};
};

TEST(KWImageMovieWriterTest, TwoMoviesSideBySideBecomeOneWithTheShorterLengthAndBothSounds) {
    // The red movie lasts 3 s with a 440 Hz tone and the blue one lasts 2 s with a 1000 Hz tone,
    // so the joined file should stop at 2 s, when the blue one ends.
    const QString red = ClipTestMovies::colourMovie("red", 440, 3.0);
    const QString blue = ClipTestMovies::colourMovie("blue", 1000, 2.0);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(blue.isEmpty());
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("composed.mov");

    KWImageMovieManager manager;
    auto left = std::make_shared<KWImageMovie>(red, manager);
    auto right = std::make_shared<KWImageMovie>(blue, manager);
    // Only the shorter, right movie is expected to report its end, and only once.
    Finished rightEnded;
    right->setDelegate(&rightEnded);
    auto sides = std::make_shared<SideBySide>();
    left->addTarget(sides, 0);
    right->addTarget(sides, 1);
    auto writer = std::make_shared<KWImageMovieWriter>(path, QSizeF(2 * kMovieWidth, kMovieHeight),
                                                       std::vector<KWImageMoviePtr>{left, right}, manager);
    sides->addTarget(writer);
    std::promise<void> done;
    writer->setCompletionBlock([&] { done.set_value(); });
    left->startProcessing();
    right->startProcessing();
    writer->startRecording();
    ASSERT_EQ(done.get_future().wait_for(120s), std::future_status::ready);
    EXPECT_EQ(rightEnded.count.load(), 1);

    const MovieReader::Movie movie = MovieReader::read(path);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    // 2 s at 30 fps is about 60 pictures.
    EXPECT_NEAR(double(movie.pictures.size()), 2.0 * kFps, 1.0);
    EXPECT_NEAR(MovieReader::probeDuration(path), 2.0, 0.1);
    ASSERT_TRUE(movie.hasAudio);
    EXPECT_NEAR(movie.audioSeconds(), 2.0, 0.1);

    // Picture 30, about one second in, is sampled at the middle of each half: red on the left,
    // blue on the right.
    const QImage picture = MovieReader::decodePicture(path, 30);
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(picture.size(), QSize(2 * kMovieWidth, kMovieHeight));
    const QColor l = picture.pixelColor(kMovieWidth / 2, kMovieHeight / 2),
                 r = picture.pixelColor(kMovieWidth * 3 / 2, kMovieHeight / 2);
    EXPECT_GT(l.red(), 200);
    EXPECT_LT(l.blue(), 60);
    EXPECT_GT(r.blue(), 200);
    EXPECT_LT(r.red(), 60);

    // Both tones are heard together, and nothing else of note.
    const double a = strength(movie.audio, movie.sampleRate, 0.5, 1.5, 440);
    const double b = strength(movie.audio, movie.sampleRate, 0.5, 1.5, 1000);
    // 700 Hz is in neither movie and serves as a floor; it must stay under a tenth of the weaker
    // tone.
    const double none = strength(movie.audio, movie.sampleRate, 0.5, 1.5, 700);
    EXPECT_GT(a, 0.02);
    EXPECT_GT(b, 0.02);
    EXPECT_LT(none, 0.1 * std::min(a, b));
    // The two tones come through at about the same level, within 30% of each other.
    EXPECT_NEAR(a / b, 1.0, 0.3);
}

// Keeps each error the writer reports. The mutex guards the list, and the test takes it before
// reading.
class Failures final : public KWImageMovieWriterDelegate {
public:
    void movieRecordingFailedWithError(const QString& error) override {
        std::lock_guard lock(mutex);
        errors << error;
    }
    std::mutex mutex;
    QStringList errors;
};

TEST(KWImageMovieWriterTest, AMissingSourceIsReportedAndTheCompletionStillRuns) {
    QTemporaryDir dir;
    KWImageMovieManager manager;
    // The source names a file that was never made in the temporary folder.
    auto missing = std::make_shared<KWImageMovie>(QDir(dir.path()).filePath("nothing.mp4"), manager);
    auto writer =
        std::make_shared<KWImageMovieWriter>(QDir(dir.path()).filePath("out.mov"), QSizeF(kMovieWidth, kMovieHeight),
                                             std::vector<KWImageMoviePtr>{missing}, manager);
    missing->addTarget(writer);
    Failures failures;
    writer->setDelegate(&failures);
    std::promise<void> done;
    writer->setCompletionBlock([&] { done.set_value(); });
    missing->startProcessing();
    writer->startRecording();
    ASSERT_EQ(done.get_future().wait_for(60s), std::future_status::ready);
    std::lock_guard lock(failures.mutex);
    // There is exactly one failure and it names the missing file; the completion block still ran,
    // since the wait above succeeded.
    ASSERT_EQ(failures.errors.size(), 1);
    EXPECT_TRUE(failures.errors.front().contains("nothing.mp4")) << failures.errors.front().toStdString();
    EXPECT_FALSE(writer->isRecording());
}

// Collects what a source sends.
class PictureTimes final : public FrameTarget {
public:
    // Records each picture's time in µs, in the order the pictures are sent.
    void newFrame(const VideoFramePtr& frame, int) override { times.push_back(frame->ptsUs()); }
    std::vector<int64_t> times;
};

TEST(KWImageMovieTest, ARepeatingMovieGoesOnPastItsEndWithTimesStillRising) {
    const QString movie = ClipTestMovies::colourMovie("green", 500, 1.0);
    ASSERT_FALSE(movie.isEmpty());
    KWImageMovieManager manager;
    auto source = std::make_shared<KWImageMovie>(movie, manager);
    auto pictures = std::make_shared<PictureTimes>();
    source->addTarget(pictures);
    Finished ended;
    source->setDelegate(&ended);
    source->setShouldRepeat(true);
    source->startProcessing();
    // The manager's group signals when the source is ready to render, within 30 s.
    ASSERT_TRUE(manager.readingAllReadyDispatchGroup().waitFor(30s));
    ASSERT_TRUE(source->error().isEmpty()) << source->error().toStdString();
    EXPECT_NEAR(double(source->durationUs()), 1e6, 0.05e6);
    // 75 pictures at 30 fps are 2.5 s, so a 1 s movie has to start over at least twice.
    for (int i = 0; i < 75; ++i) ASSERT_TRUE(source->renderNextFrame()) << "picture " << i;
    EXPECT_EQ(ended.count.load(), 0);
    ASSERT_EQ(pictures->times.size(), 75u);
    // The movie's own pace (its first picture lasts a little longer), and no jump where it starts again.
    for (size_t i = 1; i < pictures->times.size(); ++i) {
        // Every step must rise and stay under two frames (about 66667 µs), so a restart never
        // jumps back or skips ahead.
        const int64_t step = pictures->times[i] - pictures->times[i - 1];
        EXPECT_GT(step, 0) << "after picture " << i - 1;
        EXPECT_LT(step, 2 * 1e6 / kFps) << "after picture " << i - 1;
    }
    // 74 steps of 1/30 s are about 2.467 s from the first picture to the last, within 0.1 s.
    EXPECT_NEAR(double(pictures->times.back() - pictures->times.front()), 74 * 1e6 / kFps, 0.1e6);

    // With repeating off, the pass under way plays out. Fewer than 30 pictures, one movie's
    // length, may follow before renderNextFrame returns false.
    source->setShouldRepeat(false);
    int more = 0;
    while (source->renderNextFrame()) ++more;
    EXPECT_LT(more, 30);
    // The end is reported once, and a render after it sends nothing and does not report the end
    // again.
    EXPECT_EQ(ended.count.load(), 1);
    EXPECT_FALSE(source->renderNextFrame()) << "an ended movie stays ended";
    EXPECT_EQ(ended.count.load(), 1);
}

}  // namespace
