// A recording driven through the video capture's status, as the camera screen
// drives it: the real chain, the real writer, the merge-free plain save and
// the album at the end.
#include "RecordingChainSupport.h"
#include "VideoCaptureTestSupport.h"

#include "capture/CaptureMovieWriter.h"
#include "platform/AppPaths.h"
#include "platform/MediaStore.h"
#include "support/EventLoopWait.h"
#include "support/MovieReader.h"
#include "support/TestPatternFeed.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// The assets of the album named `title` (none while it does not exist).
std::vector<MediaAsset> albumAssets(const QString& title) {
    MediaStore& library = MediaStore::sharedLibrary();
    const auto albums = library.fetchAlbumsWithTitle(title);
    return albums.empty() ? std::vector<MediaAsset>{} : library.fetchAssetsInAlbum(albums.front().identifier);
}

}  // namespace

TEST(TQVideoCaptureSaving, PlainRecordingWithOnePauseLandsInTheAlbum) {
    CaptureWorld world;
    // The test steps the camera: the stretches and the pause are counted in
    // pictures, each picture reaches the writer before the next, and a busy
    // machine only takes longer.
    TestPatternFeed feed;
    TQVideoCapture capture(world.configuration, world.captureServices([&] {
        return CameraDevices({feed.device(1), feed.device(2)});
    }));
    SaveListener listener;
    capture.setDelegate(&listener);
    ASSERT_TRUE(capture.movieWriterIsSet()) << "a writer waits for the first start";
    const QStringList before = moviesIn(AppPaths::documentsDir());
    // The library outlives the test (a repeated run finds the earlier movies there).
    const auto assetsBefore = albumAssets(world.settings.libraryAlbumName());

    capture.setRunning(true);
    // The camera opens on its own queue; its result reaches this thread after.
    capture.videoCamera().waitForCameraQueue();
    QCoreApplication::processEvents();
    recording_chain::Chain chain{feed, capture, capture.movieWriter()};
    ASSERT_NE(chain.writer, nullptr);
    const auto playUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i)
            if (!chain.playTo(feed.time() + 0.001)) return false;
        return done();
    };
    ASSERT_TRUE(chain.playTo(0.7));
    capture.setMovieWriterStatus(TQMovieWriterStatus::Recording);
    ASSERT_TRUE(playUntil([&] { return capture.movieDuration() >= 1.5; }));
    capture.setMovieWriterStatus(TQMovieWriterStatus::Paused);
    const double atPause = capture.movieDuration();
    // A turn of the window while a recording is open changes nothing.
    capture.orientationChanged(1);
    EXPECT_EQ(capture.currentOrientation(), 3);
    EXPECT_EQ(capture.configuration().outputImageOrientation(), 3);
    // A pause of 45 pictures.
    ASSERT_TRUE(chain.playTo(feed.time() + 1.5));
    EXPECT_NEAR(capture.movieDuration(), atPause, 0.1) << "the pause does not count";
    capture.setMovieWriterStatus(TQMovieWriterStatus::Recording);
    ASSERT_TRUE(playUntil([&] { return capture.movieDuration() >= atPause + 1.5; }));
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
    std::vector<MediaAsset> added;
    for (const MediaAsset& asset : library.fetchAssetsInAlbum(albums[0].identifier))
        if (std::none_of(assetsBefore.begin(), assetsBefore.end(),
                         [&](const MediaAsset& old) { return old.identifier == asset.identifier; }))
            added.push_back(asset);
    ASSERT_EQ(added.size(), 1u);
    const MovieReader::Movie movie = MovieReader::read(library.filePath(added[0]));
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    EXPECT_NEAR(movie.pictures.back().time - movie.pictures.front().time, recorded, 0.35);
    // The pause is 45 of the camera's pictures; the pictures around it follow
    // one another.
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
