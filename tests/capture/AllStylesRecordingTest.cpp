// Every board style that can be drawn, recorded through the whole chain in one
// movie: the style changes every half second while the writer runs, and each
// stretch of the decoded movie shows that style's board over the camera picture.
#include "RecordingChainSupport.h"
#include "VideoCaptureTestSupport.h"

#include "platform/camera/TestPattern.h"
#include "scoreboard/BoardStyleTable.h"
#include "scoreboard/ScoreboardFactory.h"
#include "support/MovieChecks.h"
#include "support/MovieReader.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace capture_test;
using namespace recording_chain;

namespace {

// The stretch of camera time one style was shown for, with the board's last rendering, taken at
// the stretch's end, used to rebuild the expected picture.
struct StyleStretch {
    SBStyle style;
    QString name;
    double from = 0;  // camera seconds
    double to = 0;
    QImage rendering;
};

// Each style is kept for at least this much camera time; at 30 pictures a second that is about 15
// pictures per style.
constexpr double kStretchSeconds = 0.5;

// Styles in the board style table that the factory can build a board for; the others are left out
// of the movie.
std::vector<SBStyle> drawableStyles() {
    std::vector<SBStyle> styles;
    for (const BoardStyleInfo& row : boardStyleTable())
        if (ScoreboardFactory::hasBoard(row.style)) styles.push_back(row.style);
    return styles;
}

// A decoded picture well inside the stretch that is not a flash.
std::optional<size_t> pictureInside(const MovieReader::Movie& movie, const StyleStretch& stretch) {
    // Picks the picture whose camera time (index / 30) is closest to the stretch's middle, keeping
    // only those at least 0.15 s after its start and 0.1 s before its end, and skipping pictures
    // with no index, flagged as flashes or with an index that is a multiple of 30. For a stretch
    // from 2.0 to 2.6 s the middle is 2.3 s, so index 69 is taken.
    const double middle = (stretch.from + stretch.to) / 2;
    std::optional<size_t> best;
    for (size_t n = 0; n < movie.pictures.size(); ++n) {
        const auto& picture = movie.pictures[n];
        if (!picture.index || picture.flash || *picture.index % 30 == 0) continue;
        const double cameraTime = double(*picture.index) / 30.0;
        if (cameraTime < stretch.from + 0.15 || cameraTime > stretch.to - 0.1) continue;
        if (!best || std::abs(cameraTime - middle) < std::abs(double(*movie.pictures[*best].index) / 30.0 - middle))
            best = n;
    }
    return best;
}

}  // namespace

TEST(AllStylesRecording, EveryStyleIsDrawnIntoOneMovieWithoutABreak) {
    const std::vector<SBStyle> styles = drawableStyles();
    ASSERT_FALSE(styles.empty());

    CaptureWorld world;
    // At the top: the test pattern's frame number is written near the bottom-left corner.
    world.storage.setScoreboardLocation(ScoreboardLocation::TopCenter);
    QTemporaryDir dir;
    const QString path = dir.filePath("styles.mp4");
    TestPatternFeed feed;
    // The capture runs on two devices from the test-pattern feed, so every camera picture is a
    // test pattern the check can redraw from its index.
    TQVideoCapture capture(world.configuration, world.captureServices([&] {
        return CameraDevices({feed.device(1), feed.device(2)});
    }));
    const QSize canvas = capture.canvasSize();

    WriterListener listener;
    auto writer = std::make_shared<CaptureMovieWriter>(path, capture.writerVideoSize());
    writer->setDelegate(&listener);
    capture.setAudioEncodingTarget(writer);
    capture.attachMovieWriterToOutput(writer);
    capture.setRunning(true);
    capture.videoCamera().waitForCameraQueue();
    QCoreApplication::processEvents();
    Chain chain{feed, capture, writer};
    // The board settles and 0.5 s plays before recording starts, which is why the recorded time
    // below begins at 0.5.
    ASSERT_TRUE(chain.settleBoard(world));
    ASSERT_TRUE(chain.playTo(0.5));
    writer->startRecording();

    std::vector<StyleStretch> stretches;
    for (SBStyle style : styles) {
        world.storage.setStyle(style);
        // scoreboardStyleChanged tells the capture to build a board for the style just stored.
        capture.scoreboardStyleChanged();
        ASSERT_NE(capture.scoreboard(), nullptr) << boardStyleInfo(style)->name;
        ASSERT_TRUE(chain.settleBoard(world));
        // The stretch starts at the feed time after the new board has settled, so pictures shown
        // while it settled belong to no stretch.
        StyleStretch stretch{style, QString::fromLatin1(boardStyleInfo(style)->name), feed.time(), 0, {}};
        ASSERT_TRUE(chain.playTo(stretch.from + kStretchSeconds));
        stretch.to = feed.time();
        // The rendering at the stretch's end stands for the board drawn throughout it.
        stretch.rendering = capture.scoreboard()->dynamicElement()->lastRendering();
        stretches.push_back(std::move(stretch));
    }
    const double recordedFrom = 0.5;
    const double recordedTo = feed.time();
    ASSERT_TRUE(finish(*writer));
    capture.setRunning(false);
    EXPECT_TRUE(listener.failures().isEmpty()) << listener.failures().join("; ").toStdString();

    // One unbroken movie: every picture of the camera's time line, in order, no jump.
    const MovieReader::Movie movie = MovieReader::read(path);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    const double seconds = recordedTo - recordedFrom;
    // At 30 pictures a second the movie must hold about seconds × 30 pictures, within 3, and span
    // the recorded time within 0.15 s; 20 s of recording would give 600 ± 3 pictures.
    EXPECT_NEAR(double(movie.pictures.size()), seconds * 30, 3);
    EXPECT_NEAR(movie.pictures.back().time - movie.pictures.front().time, seconds, 0.15);
    EXPECT_EQ(movie_checks::countCleanCuts(movie), 0);
    for (size_t n = 1; n < movie.pictures.size(); ++n)
        ASSERT_GT(movie.pictures[n].time, movie.pictures[n - 1].time) << "picture " << n;

    // One picture well inside each stretch, all decoded in one pass over the movie.
    std::vector<int> numbers;
    for (const StyleStretch& stretch : stretches) {
        SCOPED_TRACE(stretch.name.toStdString());
        const auto number = pictureInside(movie, stretch);
        ASSERT_TRUE(number.has_value()) << "no picture of this stretch";
        // Picture numbers must rise with the stretches, so decodePictures can take them all in one
        // pass.
        ASSERT_TRUE(numbers.empty() || int(*number) > numbers.back());
        numbers.push_back(int(*number));
    }
    const std::vector<VideoFrame> decoded = decodePictures(path, dir.filePath("pictures.yuv"), numbers, canvas);
    ASSERT_EQ(decoded.size(), numbers.size());

    for (size_t s = 0; s < stretches.size(); ++s) {
        const StyleStretch& stretch = stretches[s];
        SCOPED_TRACE(stretch.name.toStdString());
        ASSERT_EQ(stretch.rendering.size(), canvas);
        // Only the area the board actually drew in is compared; an empty area means the style
        // rendered nothing.
        const QRect board = inkBounds(stretch.rendering, 250);
        ASSERT_FALSE(board.isEmpty()) << "the board drew nothing";
        VideoFrame plain(canvas.width(), canvas.height());
        // The expected picture is the test pattern for that picture's camera index with the
        // board's rendering painted over it.
        TestPattern(30).render(*movie.pictures[size_t(numbers[s])].index, plain);
        const QImage camera = plain.toImage();
        QImage expected = camera.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter(&expected).drawImage(0, 0, stretch.rendering);
        const QImage got = decoded[s].toImage();
        // A pixel counts only inside the drawn area and where the board is fully opaque, so
        // blended edges do not weigh on the means.
        const auto inBoard = [&](int x, int y) {
            return board.contains(x, y) && qAlpha(stretch.rendering.pixel(x, y)) == 255;
        };
        // Being close to the expected composite (mean under 8) and far from the bare camera
        // picture (over 12) shows the board was recorded over the camera picture.
        EXPECT_LT(meanDifference(got, expected, inBoard), 8.0) << "this style's board is in the movie";
        EXPECT_GT(meanDifference(got, camera, inBoard), 12.0) << "the board covers the camera picture";
    }
}
