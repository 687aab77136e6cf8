// A recording driven through the video capture's status, as the camera screen
// drives it: the real chain, the real writer, the merge-free plain save and
// the album at the end.
#include "VideoCaptureTestSupport.h"

#include "capture/CaptureMovieWriter.h"
#include "platform/AppPaths.h"
#include "platform/MediaStore.h"
#include "support/EventLoopWait.h"
#include "support/MovieReader.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <optional>

using namespace capture_test;
using namespace std::chrono_literals;

namespace {

class SaveListener : public TQVideoCaptureDelegate {
public:
    void tqVideoCaptureMovieWasSaved(bool saved) override { results.push_back(saved); }
    void movieRecordingFailedWithError(const QString& error) override { errors << error; }
    std::vector<bool> results;
    QStringList errors;
};

QStringList moviesIn(const QString& dir) { return QDir(dir).entryList({"*.mp4", "*.mov"}, QDir::Files); }

}  // namespace

TEST(TQVideoCaptureSaving, PlainRecordingWithOnePauseLandsInTheAlbum) {
    CaptureWorld world;
    TQVideoCapture capture(world.configuration, world.captureServices());
    SaveListener listener;
    capture.setDelegate(&listener);
    ASSERT_TRUE(capture.movieWriterIsSet()) << "a writer waits for the first start";
    const QStringList before = moviesIn(AppPaths::documentsDir());

    // The stretches are measured in the movie's own time (a busy machine only
    // takes longer); the pause on the wall clock.
    capture.setRunning(true);
    event_loop::runFor(700ms);
    capture.setMovieWriterStatus(TQMovieWriterStatus::Recording);
    ASSERT_TRUE(event_loop::runUntil([&] { return capture.movieDuration() >= 1.5; }));
    capture.setMovieWriterStatus(TQMovieWriterStatus::Paused);
    const double atPause = capture.movieDuration();
    // A turn of the window while a recording is open changes nothing.
    capture.orientationChanged(1);
    EXPECT_EQ(capture.currentOrientation(), 3);
    EXPECT_EQ(capture.configuration().outputImageOrientation(), 3);
    event_loop::runFor(1500ms);
    EXPECT_NEAR(capture.movieDuration(), atPause, 0.1) << "the pause does not count";
    capture.setMovieWriterStatus(TQMovieWriterStatus::Recording);
    ASSERT_TRUE(event_loop::runUntil([&] { return capture.movieDuration() >= atPause + 1.5; }));
    const double recorded = capture.movieDuration();
    capture.setMovieWriterStatus(TQMovieWriterStatus::Stopped);
    ASSERT_TRUE(event_loop::runUntil([&] { return !listener.results.empty(); })) << "the save never ended";
    capture.setRunning(false);

    EXPECT_TRUE(listener.errors.isEmpty()) << listener.errors.join("; ").toStdString();
    ASSERT_EQ(listener.results, std::vector<bool>{true});
    EXPECT_EQ(moviesIn(AppPaths::documentsDir()), before) << "the recording moved into the library";

    MediaStore& library = MediaStore::sharedLibrary();
    const auto albums = library.fetchAlbumsWithTitle(world.settings.libraryAlbumName());
    ASSERT_EQ(albums.size(), 1u);
    const auto assets = library.fetchAssetsInAlbum(albums[0].identifier);
    ASSERT_EQ(assets.size(), 1u);
    const MovieReader::Movie movie = MovieReader::read(library.filePath(assets[0]));
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    EXPECT_NEAR(movie.pictures.back().time - movie.pictures.front().time, recorded, 0.35);
    // The pause is 1.5 s of the camera's pictures (45); a busy machine may skip
    // a few, never that many.
    int jumps = 0;
    for (size_t i = 1; i < movie.pictures.size(); ++i) {
        ASSERT_TRUE(movie.pictures[i - 1].index && movie.pictures[i].index);
        if (*movie.pictures[i].index - *movie.pictures[i - 1].index > 30) ++jumps;
    }
    EXPECT_EQ(jumps, 1) << "one cut, where the pause was";
    EXPECT_TRUE(movie.hasAudio);

    // The next recording has its writer ready.
    EXPECT_TRUE(capture.movieWriterIsSet());
    EXPECT_TRUE(capture.readyToResumeRecording());
}

// A camera switch is cut out of a plain recording; a pause asked for while
// the switch is under way stays a pause when the switch ends.
TEST(TQVideoCaptureSaving, CameraSwitchIsCutOutAndNeverEndsAPause) {
    CaptureWorld world;
    TQVideoCapture capture(world.configuration, world.captureServices());
    ASSERT_TRUE(waitForFirstCamera(capture));
    capture.setMovieWriterStatus(TQMovieWriterStatus::Recording);
    const auto writer = capture.movieWriter();
    ASSERT_TRUE(writer && writer->isRecording());

    capture.setCaptureDevicePosition(2);
    EXPECT_TRUE(writer->isPaused()) << "the switch itself is not recorded";
    ASSERT_TRUE(event_loop::runUntil([&] { return capture.captureDevicePosition() == 2; }));
    world.scheduler.advance(1.0);
    EXPECT_FALSE(writer->isPaused()) << "recording goes on with the other camera";

    capture.setCaptureDevicePosition(1);
    capture.setMovieWriterStatus(TQMovieWriterStatus::Paused);
    ASSERT_TRUE(event_loop::runUntil([&] { return capture.captureDevicePosition() == 1; }));
    world.scheduler.advance(1.0);
    EXPECT_EQ(capture.movieWriterStatus(), TQMovieWriterStatus::Paused);
    EXPECT_TRUE(writer->isPaused()) << "the user's pause outlasts the switch";

    capture.setMovieWriterStatus(TQMovieWriterStatus::Recording);
    EXPECT_FALSE(writer->isPaused());
}
