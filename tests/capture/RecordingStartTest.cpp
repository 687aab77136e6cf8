// The start of a recording: pictures that come while the file and its encoder
// are still being set up wait for them instead of being lost.
#include "VideoCaptureTestSupport.h"

#include "capture/CaptureMovieWriter.h"
#include "platform/camera/TestPattern.h"
#include "support/MovieReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <future>

using namespace capture_test;

namespace {

constexpr int kRate = 30;

bool finish(CaptureMovieWriter& writer) {
    std::promise<void> done;
    writer.finishRecordingWithCompletionHandler([&] { done.set_value(); });
    return done.get_future().wait_for(std::chrono::seconds(120)) == std::future_status::ready;
}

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
    auto writer = CaptureMovieWriter::make(path, size);
    writer->setEncodingLiveVideo(true);

    constexpr int kAtOnce = kRate;
    constexpr int kAfter = kRate;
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
    ASSERT_TRUE(finish(*writer));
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
