// A new board (a style change on the camera screen) is put into the chain
// between two pictures: every picture reaches the stream, in order, however
// the swap and the pictures meet.
#include "VideoCaptureTestSupport.h"

#include "capture/CaptureMovieWriter.h"
#include "scoreboard/ScoreboardBase.h"
#include "scoreboard/ScoreboardBlendFilter.h"
#include "support/HangingLatch.h"
#include "support/LogLines.h"
#include "support/MovieReader.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

using namespace capture_test;

namespace {

constexpr int64_t kFrameUs = 33333;

VideoFramePtr numberedFrame(int64_t number) {
    auto frame = std::make_shared<VideoFrame>(640, 360);
    frame->fill(90, 128, 128);
    frame->setPtsUs(number * kFrameUs);
    return frame;
}

// The composites' numbers, in the order the stream had them.
std::vector<int64_t> numbersOf(const std::vector<VideoFramePtr>& frames) {
    std::vector<int64_t> numbers;
    for (const auto& frame : frames) numbers.push_back(frame->ptsUs() / kFrameUs);
    return numbers;
}

std::vector<int64_t> firstNumbers(int64_t count) {
    std::vector<int64_t> numbers;
    for (int64_t i = 0; i < count; ++i) numbers.push_back(i);
    return numbers;
}

// Streams with a board, the camera held back so that only the test's pictures flow.
struct BoardSwapWorld : CaptureWorld {
    BoardSwapWorld() {
        settings.setLiveStreamEnabled(true);
        storage.setStyle(SBStyle::Flipboard);
    }
    // Each swap makes the other style's board.
    void swapBoard(TQVideoCapture& capture) {
        storage.setStyle(storage.style() == SBStyle::Flipboard ? SBStyle::Longboard : SBStyle::Flipboard);
        capture.scoreboardStyleChanged();
    }
};

// Holds the camera picture with one number just before it enters the chain.
class HoldingDelegate : public CaptureDelegate {
public:
    HoldingDelegate(int64_t heldNumber, HangingLatch& hold) : m_heldNumber(heldNumber), m_hold(hold) {}
    void willOutputSampleBuffer(const VideoFramePtr& frame) override {
        CaptureDelegate::willOutputSampleBuffer(frame);
        if (frame->ptsUs() / kFrameUs == m_heldNumber) m_hold.wait();
    }

private:
    const int64_t m_heldNumber;
    HangingLatch& m_hold;
};

}  // namespace

// The camera screen makes board after board while recording and streaming,
// with pictures flowing one after the other (each waits for the last and for
// the writer, so none is a processing or encoder drop): the stream and the
// file have every one of them once, in order.
TEST(BoardSwapFrames, EveryPictureReachesFileAndStreamWhileBoardsAreSwapped) {
    BoardSwapWorld world;
    QTemporaryDir dir;
    const QString path = dir.filePath("swaps.mp4");
    TQVideoCapture capture(world.configuration, world.captureServices());
    ASSERT_TRUE(waitForFirstCamera(capture));
    CaptureDelegate delegate;
    capture.setDelegate(&delegate);
    ASSERT_NE(capture.scoreboard(), nullptr);
    auto writer = std::make_shared<CaptureMovieWriter>(path, capture.writerVideoSize());
    capture.attachMovieWriterToOutput(writer);
    writer->startRecording();

    constexpr int64_t kPictures = 300;
    std::atomic<bool> fed{false};
    std::atomic<int64_t> refused{0};
    std::thread camera([&] {
        for (int64_t i = 0; i < kPictures; ++i) {
            if (!capture.videoCamera().pushFrame(numberedFrame(i))) ++refused;
            capture.videoCamera().waitForProcessing();
            writer->waitUntilQueueIsEmpty();
        }
        fed = true;
    });
    int swaps = 0;
    while (!fed.load()) {
        world.swapBoard(capture);
        QCoreApplication::processEvents();
        ++swaps;
    }
    camera.join();
    capture.videoCamera().waitForProcessing();
    capture.setDelegate(nullptr);
    std::promise<void> finished;
    writer->finishRecordingWithCompletionHandler([&] { finished.set_value(); });
    ASSERT_EQ(finished.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);

    ASSERT_EQ(refused.load(), 0);
    EXPECT_EQ(writer->droppedVideoFrames(), 0);
    EXPECT_GE(swaps, 2);
    EXPECT_EQ(numbersOf(delegate.frames()), firstNumbers(kPictures)) << swaps << " swaps";

    const MovieReader::Movie movie = MovieReader::read(path, true);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_EQ(movie.pictures.size(), size_t(kPictures)) << swaps << " swaps";
    for (size_t i = 1; i < movie.pictures.size(); ++i)
        EXPECT_NEAR(movie.pictures[i].time - movie.pictures[i - 1].time, kFrameUs / 1e6, 0.002) << "at " << i;
}

// A picture that stays in the chain longer than the GUI thread waits (a
// stream or disk that does not answer): the new board is the capture's at
// once, the swap is logged and done behind that picture, and the held
// picture and those after it all reach the stream.
TEST(BoardSwapFrames, SwapBehindAPictureThatHangsLosesNothing) {
    BoardSwapWorld world;
    TQVideoCapture capture(world.configuration, world.captureServices());
    ASSERT_TRUE(waitForFirstCamera(capture));
    HangingLatch hold;
    HoldingDelegate delegate(1, hold);
    capture.setDelegate(&delegate);

    ASSERT_TRUE(capture.videoCamera().pushFrame(numberedFrame(0)));
    capture.videoCamera().waitForProcessing();
    ASSERT_TRUE(capture.videoCamera().pushFrame(numberedFrame(1)));
    ASSERT_TRUE(hold.waitEntered());

    LogLines late(QStringLiteral("the board changes behind it"));
    const std::weak_ptr<FrameOutput> oldBlend = capture.scoreboard()->outputBlendFilter();
    world.swapBoard(capture);
    world.swapBoard(capture);  // a second swap queues behind the first
    ASSERT_NE(capture.scoreboard(), nullptr);
    EXPECT_EQ(late.count(), 2);
    hold.release();
    capture.videoCamera().waitForProcessing();
    QCoreApplication::processEvents();  // the old boards go on the GUI thread
    EXPECT_TRUE(oldBlend.expired()) << "the old board and its chain went once they were switched out";

    for (int64_t i = 2; i < 6; ++i) {
        ASSERT_TRUE(capture.videoCamera().pushFrame(numberedFrame(i)));
        capture.videoCamera().waitForProcessing();
    }
    capture.setDelegate(nullptr);
    EXPECT_FALSE(hold.forced()) << "the GUI thread waited for the held picture without a bound";
    EXPECT_EQ(numbersOf(delegate.frames()), firstNumbers(6));
}
