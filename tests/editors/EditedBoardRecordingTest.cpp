// A recording made while the board is edited shows each edit: a colour picked in the
// attribute editor and a placement set in the position editor, decoded from the movie.
#include "EditScoreboardTestSupport.h"
#include "capture/RecordingChainSupport.h"
#include "capture/VideoCaptureTestSupport.h"
#include "editors/EditAttributesController.h"
#include "editors/PositionController.h"

#include "capture/CaptureMovieWriter.h"
#include "platform/CameraTestSupport.h"
#include "platform/camera/TestPattern.h"
#include "support/MovieReader.h"
#include "support/TestPatternFeed.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <future>

using namespace capture_test;
using namespace std::chrono_literals;

namespace {

// Mean absolute difference per colour channel inside `area` where the board is opaque.
double difference(const QImage& a, const QImage& b, const QRect& area, const QImage& rendering) {
    double sum = 0;
    int64_t count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            if (qAlpha(rendering.pixel(x, y)) != 255) continue;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
            count += 3;
        }
    return count ? sum / double(count) : 0;
}

struct EditedRecording : ::testing::Test {
    CaptureWorld world;
    QTemporaryDir dir;
    TestPatternFeed feed;
    TQVideoCapture capture{world.configuration, world.captureServices([this] {
                               return CameraDevices({feed.device(1), feed.device(2)});
                           })};
    std::shared_ptr<CaptureMovieWriter> writer;
    ImageStore images{QDir(dir.path()).filePath("Documents")};
    RecordingEditScoreboardDelegate delegate;

    // Each picture goes through the chain before the feed hands over the next.
    bool playTo(double seconds) {
        return feed.playTo(seconds, [&] {
            capture.videoCamera().waitForProcessing();
            writer->waitUntilQueueIsEmpty();
            QCoreApplication::processEvents();
        });
    }
    bool settleBoard() {
        if (!playTo(feed.time() + 0.1)) return false;
        if (capture.scoreboard()) world.settle(*capture.scoreboard());
        return playTo(feed.time() + 0.1);
    }
    // What the main screen does with the board editor's answer.
    void applyDone() {
        ScoreboardBase* board = capture.scoreboard();
        if (delegate.calls.contains("done(YES,YES)")) {
            board->updateDisplay(false);
            board->updateScoreboardImage();
        }
        for (const QString& call : delegate.calls)
            if (call.startsWith("style(")) capture.scoreboardStyleChanged();
        delegate.calls.clear();
    }
    QImage rendering() const { return capture.scoreboard()->dynamicElement()->lastRendering(); }
    QRect boardArea() const { return capture.scoreboard()->canvasScoreboardArea().toAlignedRect(); }
};

TEST_F(EditedRecording, TheMovieShowsAColourChangeAndThenANewPlacement) {
    world.storage.setColorAwayTeam("Red");
    world.storage.setScoreboardLocation(ScoreboardLocation::BottomCenter);
    ASSERT_NE(capture.scoreboard(), nullptr);
    const QSize canvas = capture.canvasSize();
    const QString path = dir.filePath("edited.mp4");
    writer = std::make_shared<CaptureMovieWriter>(path, capture.writerVideoSize());
    capture.attachMovieWriterToOutput(writer);
    capture.setRunning(true);
    capture.videoCamera().waitForCameraQueue();
    QCoreApplication::processEvents();
    ASSERT_TRUE(settleBoard());
    ASSERT_TRUE(playTo(0.5));
    writer->startRecording();

    // 1: the board as it was.
    ASSERT_TRUE(playTo(1.5));
    const QImage first = rendering();
    const QRect firstArea = boardArea();

    // 2: the away colour picked in the attribute editor; Done redraws the board.
    {
        EditScoreboardController editor(world.storage, world.settings, world.center, images, delegate);
        EditAttributesController attributes(editor.buffer());
        attributes.tap(EditAttributesController::kNamesAndColors, 2);  // "Team 1 Color"
        attributes.colorSelected("Lime");
        attributes.leave();
        editor.attributesDone();
        editor.done();
        applyDone();
    }
    ASSERT_TRUE(settleBoard());
    ASSERT_TRUE(playTo(2.7));
    const QImage second = rendering();
    EXPECT_EQ(boardArea(), firstArea) << "a colour change does not move the board";

    // 3: the board dragged to the top left in the position editor; Done rebuilds it.
    {
        EditScoreboardController editor(world.storage, world.settings, world.center, images, delegate);
        ScoreboardBase* board = capture.scoreboard();
        PositionController position(world.storage, QSizeF(canvas), board->scaleFactor(),
                                    board->canvasScoreboardArea().size(), [&] { editor.done(); });
        position.dragBoardTo(QPointF(24, 18));
        position.done();
        applyDone();
    }
    ASSERT_TRUE(settleBoard());
    ASSERT_TRUE(playTo(3.9));
    const QImage third = rendering();
    const QRect thirdArea = boardArea();
    EXPECT_NEAR(thirdArea.left(), 24, 2);
    EXPECT_NEAR(thirdArea.top(), 18, 2);
    ASSERT_TRUE(playTo(4.5));
    std::promise<void> finished;
    writer->finishRecordingWithCompletionHandler([&] { finished.set_value(); });
    ASSERT_EQ(finished.get_future().wait_for(60s), std::future_status::ready);
    capture.setRunning(false);

    const MovieReader::Movie movie = MovieReader::read(path, true);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    ASSERT_GE(movie.pictures.size(), 90u);
    // A picture from the middle of each stretch (movie time 0 is 0.5 s on the feed).
    const auto pictureAt = [&](double seconds) {
        size_t n = 0;
        while (n + 1 < movie.pictures.size() && movie.pictures[n].time - movie.pictures.front().time < seconds) ++n;
        while (n > 0 && (movie.pictures[n].flash || !movie.pictures[n].index || *movie.pictures[n].index % 30 == 0))
            --n;
        return n;
    };
    struct Stretch {
        const char* name;
        double time;
        const QImage& rendering;
    };
    const Stretch stretches[] = {{"as it was", 0.6, first}, {"new colour", 1.9, second}, {"new place", 3.6, third}};
    std::vector<QImage> got, camera;
    for (const Stretch& s : stretches) {
        SCOPED_TRACE(s.name);
        const size_t n = pictureAt(s.time);
        const auto decoded = recording_chain::decodePicture(path, dir.filePath("p.yuv"), int(n), canvas);
        ASSERT_TRUE(decoded.has_value());
        VideoFrame plain(canvas.width(), canvas.height());
        TestPattern(30).render(*movie.pictures[n].index, plain);
        got.push_back(decoded->toImage());
        camera.push_back(plain.toImage());
    }
    const auto composite = [](const QImage& cam, const QImage& board) {
        QImage out = cam.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter(&out).drawImage(0, 0, board);
        return out;
    };
    // Each picture shows its own board, where that board was.
    EXPECT_LT(difference(got[0], composite(camera[0], first), firstArea, first), 8.0);
    EXPECT_LT(difference(got[1], composite(camera[1], second), firstArea, second), 8.0);
    EXPECT_LT(difference(got[2], composite(camera[2], third), thirdArea, third), 8.0);
    // The colour shows: the second picture is not the old board.
    EXPECT_GT(difference(got[1], composite(camera[1], first), firstArea, first), 10.0) << "the new colour";
    // The placement shows: the old place holds the camera picture, the new one the board.
    EXPECT_LT(difference(got[2], camera[2], firstArea.intersected(QRect(QPoint(0, 0), canvas)), second), 6.0)
        << "the old place is free";
    EXPECT_GT(difference(got[2], camera[2], thirdArea, third), 20.0) << "the board is at its new place";
}

}  // namespace
