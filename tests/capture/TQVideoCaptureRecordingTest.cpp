// Recordings made through the whole chain (test pattern camera → camera
// stage → board blend → crop output → movie writer), decoded back.
#include "RecordingChainSupport.h"
#include "VideoCaptureTestSupport.h"

#include "capture/CaptureMovieWriter.h"
#include "platform/CameraTestSupport.h"
#include "platform/camera/TestPattern.h"
#include "platform/frames/CropFilter.h"
#include "support/MovieChecks.h"
#include "support/MovieReader.h"
#include "support/TestPatternFeed.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <future>

using namespace capture_test;
using namespace recording_chain;
using namespace std::chrono_literals;


// 2 s recording, 2 s pause, 2 s recording of the camera's time line, stepped
// by the test, with a style change in the first stretch: about 4 s and 120
// pictures, one jump in the frame index and no hole in the times, flash and
// click together, the board's colours in its rectangle and the camera picture
// undisturbed around it, and sound.
TEST(TQVideoCaptureRecording, PausedRecordingThroughTheWholeChain) {
    CaptureWorld world;
    QTemporaryDir dir;
    const QString path = dir.filePath("match.mp4");
    TestPatternFeed feed;
    TQVideoCapture capture(world.configuration, world.captureServices([&] {
        return CameraDevices({feed.device(1), feed.device(2)});
    }));
    NotificationRecorder notifications(world.center);
    ASSERT_NE(capture.scoreboard(), nullptr) << "style 0 has a board";
    const QSize canvas = capture.canvasSize();
    ASSERT_EQ(canvas, QSize(1280, 720));

    WriterListener listener;
    auto writer = std::make_shared<CaptureMovieWriter>(path, capture.writerVideoSize());
    writer->setDelegate(&listener);
    capture.setAudioEncodingTarget(writer);
    capture.attachMovieWriterToOutput(writer);
    ASSERT_TRUE(writer->hasAudioTrack());

    capture.setRunning(true);
    // The camera opens on its own queue; its result reaches this thread after.
    capture.videoCamera().waitForCameraQueue();
    QCoreApplication::processEvents();
    Chain chain{feed, capture, writer};
    ASSERT_TRUE(chain.settleBoard(world));
    // Half a second in, so that neither the resume nor the stop falls on a click.
    ASSERT_TRUE(chain.playTo(0.5));
    writer->startRecording();
    ASSERT_TRUE(chain.playTo(1.5));
    // A new board while recording: the same writer goes on in the new chain.
    ScoreboardBase* oldBoard = capture.scoreboard();
    capture.scoreboardStyleChanged();
    ASSERT_NE(capture.scoreboard(), nullptr);
    EXPECT_NE(capture.scoreboard(), oldBoard);
    ASSERT_TRUE(chain.settleBoard(world));
    ASSERT_TRUE(chain.playTo(2.5));
    writer->setPaused(true);
    ASSERT_TRUE(chain.playTo(4.5));
    writer->setPaused(false);
    ASSERT_TRUE(chain.playTo(6.5));
    ASSERT_TRUE(finish(*writer));
    capture.setRunning(false);
    const QImage rendering = capture.scoreboard()->dynamicElement()->lastRendering();
    EXPECT_TRUE(listener.failures().isEmpty()) << listener.failures().join("; ").toStdString();

    // The style change was announced with the new board.
    const auto changes = notifications.named(TQVideoCapture::kScoreboardDidChangeNotification);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].userInfo.value(TQVideoCapture::kScoreboardKey).value<ScoreboardBase*>(),
              capture.scoreboard());
    EXPECT_EQ(changes[0].object.value<TQVideoCapture*>(), &capture);

    const MovieReader::Movie movie = MovieReader::read(path);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_GE(movie.pictures.size(), 100u);
    EXPECT_LE(movie.pictures.size(), 126u);
    EXPECT_NEAR(movie.pictures.back().time - movie.pictures.front().time, 4.0, 0.3);
    EXPECT_EQ(movie_checks::countCleanCuts(movie), 1);

    ASSERT_TRUE(movie.hasAudio);
    EXPECT_NEAR(movie.audioSeconds(), 4.0, 0.35);
    EXPECT_GE(movie_checks::countFlashesOnClicks(movie), 3);

    // A picture of the last stretch (not a flash) against the pattern with
    // the board laid over it by QPainter.
    ASSERT_EQ(rendering.size(), canvas);
    const QRect board = inkBounds(rendering, 250);
    ASSERT_FALSE(board.isEmpty());
    EXPECT_LT(board.width(), canvas.width() / 2);
    size_t number = movie.pictures.size() - 10;
    while (movie.pictures[number].flash || *movie.pictures[number].index % 30 == 0) --number;
    const auto decoded = decodePicture(path, dir.filePath("picture.yuv"), int(number), canvas);
    ASSERT_TRUE(decoded.has_value());
    VideoFrame plain(canvas.width(), canvas.height());
    TestPattern(30).render(*movie.pictures[number].index, plain);
    const QImage camera = plain.toImage();
    QImage expected = camera.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter(&expected).drawImage(0, 0, rendering);
    const QImage got = decoded->toImage();
    const auto inBoard = [&](int x, int y) { return board.contains(x, y) && qAlpha(rendering.pixel(x, y)) == 255; };
    const auto offBoard = [&](int x, int y) { return !board.adjusted(-4, -4, 4, 4).contains(x, y); };
    EXPECT_LT(meanDifference(got, expected, inBoard), 8.0) << "the board's colours";
    EXPECT_GT(meanDifference(got, camera, inBoard), 20.0) << "the board is there";
    EXPECT_LT(meanDifference(got, expected, offBoard), 6.0) << "the camera picture around it";
}
