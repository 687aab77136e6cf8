// The start of a recording: pictures that come while the file and its encoder
// are still being set up wait for them (with their sound) instead of being lost,
// for a bounded span.
#include "VideoCaptureTestSupport.h"

#include "capture/CaptureMovieWriter.h"
#include "platform/camera/TestPattern.h"
#include "platform/camera/TestTone.h"
#include "support/HangingLatch.h"
#include "support/MovieReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>

using namespace capture_test;

namespace {

constexpr int kRate = 30;

bool finishWriting(CaptureMovieWriter& writer) {
    std::promise<void> done;
    writer.finishRecordingWithCompletionHandler([&] { done.set_value(); });
    return done.get_future().wait_for(std::chrono::seconds(120)) == std::future_status::ready;
}

// A set-up that takes as long as the test wants: the writer's queue waits on
// `hold` before it opens the file, so nothing it is given is written meanwhile.
void startWithSlowSetUp(CaptureMovieWriter& writer, HangingLatch& hold) {
    // Before the start there is no file, so the handler runs on the queue at once.
    writer.whenFileHolds(0, [&hold](bool) { hold.wait(); });
    ASSERT_TRUE(hold.waitEntered());
    writer.startRecording();
}

// Pictures of a camera at `fps`, their time stamps counted from `baseUs`.
class PictureFeed {
public:
    PictureFeed(QSize size, int fps) : m_fps(fps), m_pattern(fps), m_pool(FramePool::create(size.width(), size.height())) {}
    int64_t timeUs(int64_t index) const { return kBaseUs + index * 1'000'000 / m_fps; }
    VideoFramePtr picture(int64_t index) {
        MutableVideoFramePtr frame = m_pool->acquire();
        m_pattern.render(index, *frame);
        frame->setPtsUs(timeUs(index));
        return frame;
    }
    static constexpr int64_t kBaseUs = 5'000'000;

private:
    int m_fps;
    TestPattern m_pattern;
    std::shared_ptr<FramePool> m_pool;
};

}  // namespace

// "4K Video" as the program records it: the first second of the camera's
// pictures reaches the writer at once, right after the start (as a camera
// does while a 4K encoder is being opened), then the pictures come as the
// writer takes them. Every picture is in the file, from the first on, one
// frame apart.
TEST(RecordingStart, A4KRecordingKeepsEveryPictureFromTheFirstOn) {
    CaptureWorld world;
    world.settings.setVideoResolutionType(VideoResolutionType::UHD4K);
    const QSizeF size = world.configuration.writerVideoSize();
    ASSERT_EQ(size, QSizeF(3840, 2160));
    QTemporaryDir dir;
    const QString path = dir.filePath("match.mp4");
    // As the recording control makes its writer.
    auto releases = std::make_shared<MovieWriterReleases>();
    auto writer = CaptureMovieWriter::make(releases, path, size);
    writer->setEncodingLiveVideo(true);

    constexpr int kAtOnce = kRate;
    constexpr int kAfter = kRate / 3;  // enough to show the file goes on after the burst; each 4K picture is dear
    TestPattern pattern(kRate);
    auto pool = FramePool::create(int(size.width()), int(size.height()), kAtOnce);
    const auto picture = [&](int64_t index) {
        MutableVideoFramePtr frame = pool->acquire();
        pattern.render(index, *frame);
        frame->setPtsUs(5'000'000 + index * 1'000'000 / kRate);
        return VideoFramePtr(frame);
    };
    std::vector<VideoFramePtr> firstSecond;
    for (int i = 0; i < kAtOnce; ++i) firstSecond.push_back(picture(i));

    writer->startRecording();
    for (const VideoFramePtr& frame : firstSecond) writer->newFrame(frame, 0);
    firstSecond.clear();
    for (int i = kAtOnce; i < kAtOnce + kAfter; ++i) {
        writer->newFrame(picture(i), 0);
        writer->waitUntilQueueIsEmpty();
    }
    ASSERT_TRUE(finishWriting(*writer));
    EXPECT_TRUE(writer->failure().isEmpty()) << writer->failure().toStdString();

    const MovieReader::Movie movie = MovieReader::read(path, true);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    RecordProperty("keptPictures", int(movie.pictures.size()));
    ASSERT_EQ(movie.pictures.size(), size_t(kAtOnce + kAfter)) << "pictures kept";
    for (size_t i = 0; i < movie.pictures.size(); ++i) {
        const MovieReader::Picture& p = movie.pictures[i];
        ASSERT_TRUE(p.index.has_value()) << "picture " << i;
        EXPECT_EQ(*p.index, int64_t(i)) << "picture " << i;
        EXPECT_NEAR(p.time - movie.pictures.front().time, double(i) / kRate, 0.002) << "picture " << i;
    }
}

// An encoder that never catches up (4K in software, slower than the camera)
// never empties its queue: the set-up room still ends once the pictures have
// gone on for the set-up span, and what the usual room cannot take is dropped
// and counted. Pictures come at 15 a second, so the set-up room (60 pictures
// at 640×360) is not full when the span ends.
TEST(RecordingStart, AnEncoderThatNeverCatchesUpLeavesTheSetUpRoomAfterItsSpan) {
    constexpr int kUsualRoom = 8;  // the writer's few frames
    constexpr int kFps = 15;
    constexpr int kInSpan = int(CaptureMovieWriter::kSetUpSpanUs * kFps / 1'000'000);
    constexpr int kAfterSpan = 10;
    QTemporaryDir dir;
    const QString path = dir.filePath("slow.mp4");
    auto releases = std::make_shared<MovieWriterReleases>();
    auto writer = CaptureMovieWriter::make(releases, path, QSizeF(640, 360));
    writer->setEncodingLiveVideo(true);
    ASSERT_GT(writer->videoQueueRoom(), kInSpan) << "the set-up room would fill before the span ends";

    HangingLatch hold;
    startWithSlowSetUp(*writer, hold);
    PictureFeed feed({640, 360}, kFps);
    for (int i = 0; i < kInSpan; ++i) writer->newFrame(feed.picture(i), 0);
    EXPECT_EQ(writer->droppedVideoFrames(), 0) << "within the span every picture waits";
    for (int i = kInSpan; i < kInSpan + kAfterSpan; ++i) writer->newFrame(feed.picture(i), 0);
    EXPECT_EQ(writer->videoQueueRoom(), kUsualRoom);
    EXPECT_EQ(writer->droppedVideoFrames(), kAfterSpan);

    hold.release();
    ASSERT_TRUE(finishWriting(*writer));
    EXPECT_TRUE(writer->failure().isEmpty()) << writer->failure().toStdString();
    EXPECT_EQ(writer->videoFramesWritten(), kInSpan);
    EXPECT_FALSE(hold.forced());
}

// Sound that comes while the file is set up waits with the pictures: the
// start of the file has its sound, not silence, although far more sound
// buffers (10 ms each) come meanwhile than the usual room holds.
TEST(RecordingStart, SoundDuringASlowSetUpIsKept) {
    constexpr int kFps = 30;
    constexpr int kPictures = 45;  // 1.5 s, within the set-up room and span
    constexpr int kBufferFrames = 480;
    constexpr int kSampleRate = 48000;
    QTemporaryDir dir;
    const QString path = dir.filePath("sound.mp4");
    auto releases = std::make_shared<MovieWriterReleases>();
    auto writer = CaptureMovieWriter::make(releases, path, QSizeF(640, 360));
    writer->setEncodingLiveVideo(true);
    writer->setHasAudioTrack(true);

    HangingLatch hold;
    startWithSlowSetUp(*writer, hold);
    PictureFeed feed({640, 360}, kFps);
    TestTone tone(kSampleRate, 1);
    int64_t sample = 0;
    for (int i = 0; i < kPictures; ++i) {
        writer->newFrame(feed.picture(i), 0);
        // The sound up to the next picture, a buffer once it is complete.
        while ((sample + kBufferFrames) * 1'000'000 / kSampleRate <= (i + 1) * 1'000'000 / kFps) {
            auto buffer = std::make_shared<AudioBuffer>();
            buffer->sampleRate = kSampleRate;
            buffer->channels = 1;
            buffer->ptsUs = PictureFeed::kBaseUs + sample * 1'000'000 / kSampleRate;
            buffer->samples.resize(kBufferFrames);
            tone.render(sample, buffer->samples.data(), kBufferFrames);
            writer->processAudioBuffer(buffer);
            sample += kBufferFrames;
        }
    }
    ASSERT_EQ(writer->droppedVideoFrames(), 0);

    hold.release();
    ASSERT_TRUE(finishWriting(*writer));
    EXPECT_TRUE(writer->failure().isEmpty()) << writer->failure().toStdString();
    const MovieReader::Movie movie = MovieReader::read(path);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_TRUE(movie.hasAudio);
    // The tone is a quarter of full scale throughout; silence is far below.
    for (double from = 0; from + 0.1 <= 1.4; from += 0.1)
        EXPECT_GT(movie.peak(from, from + 0.1), TestTone::kLevel / 2) << "sound at " << from << " s";
    EXPECT_FALSE(hold.forced());
}
