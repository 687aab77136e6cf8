// A recording that goes on after a pause goes on with the board as it is at the
// resume: the branding its pause showed is in none of the pictures after the cut,
// in every way of handling pauses, however long the board's own render waits for
// its turn on the GUI thread. The camera screen's order: the pause's branding
// shown, then the pause; the resume ends the branding, then the recording goes
// on. The real chain and writers, stepped by the test, the saved movie decoded.
#include "RecordingChainSupport.h"
#include "VideoCaptureTestSupport.h"

#include "app/ImageStore.h"
#include "platform/MediaStore.h"
#include "scoreboard/ScoreboardElement.h"
#include "support/EventLoopWait.h"
#include "support/MovieReader.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace capture_test;
using namespace recording_chain;

namespace board_at_resume {

constexpr QRgb kBranding = 0xffff00ff;

struct ResumeCase {
    const char* name;
    bool alternative;
    AltRecordingModeOption option;
};
void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

const ResumeCase kResumeCases[] = {
    {"Plain", false, AltRecordingModeOption::None},
    {"PauseFree", true, AltRecordingModeOption::PauseFree},
    {"Clips", true, AltRecordingModeOption::SpaceSaver},
};

class SaveListener : public TQVideoCaptureDelegate {
public:
    void tqVideoCaptureMovieWasSaved(bool saved) override { results.push_back(saved); }
    void movieRecordingFailedWithError(const QString& error) override { errors << error; }
    std::vector<bool> results;
    QStringList errors;
};

std::vector<MediaAsset> albumAssets(const QString& title) {
    MediaStore& library = MediaStore::sharedLibrary();
    const auto albums = library.fetchAlbumsWithTitle(title);
    return albums.empty() ? std::vector<MediaAsset>{} : library.fetchAssetsInAlbum(albums.front().identifier);
}

// The share of a picture (sampled) in the branding's colour: it covers the whole
// picture when drawn, the board and the camera's bars aside.
double brandingShare(const QImage& picture) {
    int64_t taken = 0, branded = 0;
    for (int y = 0; y < picture.height(); y += 8)
        for (int x = 0; x < picture.width(); x += 8) {
            const QRgb p = picture.pixel(x, y);
            ++taken;
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) > 200) ++branded;
        }
    return taken ? double(branded) / double(taken) : 0;
}

struct BoardAtResume : ::testing::TestWithParam<ResumeCase> {};

TEST_P(BoardAtResume, NoPictureAfterTheResumeCarriesThePausesBranding) {
    const ResumeCase& c = GetParam();
    CaptureWorld world;
    world.settings.setAlternativeRecordingIsOn(c.alternative);
    world.settings.setAltRecordingModeOption(c.option);
    BrandSettings record;
    record.setShowOnPause(true);
    record.setIsShown(false);
    record.setImageIsFullScreen(true);
    record.setOpacity(1.0);
    world.storage.setBrandingOne(record);
    QImage picture(64, 64, QImage::Format_ARGB32);
    picture.fill(QColor(kBranding));
    ASSERT_TRUE(ImageStore(QDir(world.dir.path()).filePath("Documents")).savePNGImageWithName(picture, "BrandingImage"));

    TestPatternFeed feed;
    TQVideoCapture capture(world.configuration, world.captureServices([&] {
        return CameraDevices({feed.device(1), feed.device(2)});
    }));
    SaveListener listener;
    capture.setDelegate(&listener);
    const auto assetsBefore = albumAssets(world.settings.libraryAlbumName());
    capture.setRunning(true);
    capture.videoCamera().waitForCameraQueue();
    QCoreApplication::processEvents();
    ScoreboardBase* board = capture.scoreboard();
    ASSERT_NE(board, nullptr);
    // Each picture through the chain and into the writer of the moment before the
    // next; the board's timers get no turn (a busy GUI thread).
    const auto play = [&](int pictures) {
        for (int i = 0; i < pictures; ++i) {
            if (!feed.step()) return false;
            capture.videoCamera().waitForProcessing();
            if (capture.movieWriterIsSet()) capture.movieWriter()->waitUntilQueueIsEmpty();
            QCoreApplication::processEvents();
        }
        return true;
    };
    ASSERT_TRUE(play(3));
    world.settle(*board);
    ASSERT_TRUE(play(15));

    capture.setMovieWriterStatus(TQMovieWriterStatus::Recording);
    ASSERT_TRUE(play(30));
    board->setBrandingShownForAWhile(1, BrandingWhile::Pause, true);
    capture.setMovieWriterStatus(TQMovieWriterStatus::Paused);
    ASSERT_TRUE(play(5));
    world.settle(*board);
    ASSERT_GT(brandingShare(board->dynamicElement()->lastRendering()), 0.5) << "the pause shows its branding";
    ASSERT_TRUE(play(25));
    const int64_t firstAfterResume = feed.nextFrameIndex();
    board->setBrandingShownForAWhile(1, BrandingWhile::Pause, std::nullopt);
    capture.setMovieWriterStatus(TQMovieWriterStatus::Recording);
    ASSERT_TRUE(play(20));
    capture.setMovieWriterStatus(TQMovieWriterStatus::Stopped);
    ASSERT_TRUE(event_loop::runUntil([&] { return !listener.results.empty(); })) << "the save never ended";
    capture.setRunning(false);
    ASSERT_EQ(listener.results, std::vector<bool>{true}) << listener.errors.join("; ").toStdString();

    MediaStore& library = MediaStore::sharedLibrary();
    std::vector<MediaAsset> added;
    for (const MediaAsset& asset : albumAssets(world.settings.libraryAlbumName()))
        if (std::none_of(assetsBefore.begin(), assetsBefore.end(),
                         [&](const MediaAsset& old) { return old.identifier == asset.identifier; }))
            added.push_back(asset);
    // Pause-free also keeps the uncut recording, pause and all: the recording is the shorter.
    ASSERT_EQ(added.size(), c.option == AltRecordingModeOption::PauseFree ? 2u : 1u);
    QString path;
    MovieReader::Movie movie;
    for (const MediaAsset& asset : added) {
        MovieReader::Movie read = MovieReader::read(library.filePath(asset));
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        if (path.isEmpty() || read.pictures.size() < movie.pictures.size()) {
            path = library.filePath(asset);
            movie = std::move(read);
        }
    }
    std::vector<int> afterResume;
    for (size_t i = 0; i < movie.pictures.size(); ++i) {
        ASSERT_TRUE(movie.pictures[i].index.has_value());
        if (*movie.pictures[i].index >= firstAfterResume) afterResume.push_back(int(i));
    }
    ASSERT_GE(afterResume.size(), 10u) << "the recording went on after the resume";
    QTemporaryDir dir;
    const auto decoded = decodePictures(path, dir.filePath("pictures.yuv"), afterResume, capture.canvasSize());
    ASSERT_EQ(decoded.size(), afterResume.size());
    for (size_t i = 0; i < decoded.size(); ++i)
        EXPECT_LT(brandingShare(decoded[i].toImage()), 0.3)
            << "picture " << i + 1 << " after the resume (camera picture "
            << *movie.pictures[size_t(afterResume[i])].index << ") carries the pause's branding";
}

INSTANTIATE_TEST_SUITE_P(EveryPauseMode, BoardAtResume, ::testing::ValuesIn(kResumeCases),
                         [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

}  // namespace board_at_resume
