// The remote's highlight on a loaded machine, whose camera hands its pictures
// over in bursts: the chain, busy with the first of a burst, lets the rest
// go, so a stop soon after the ask finds the recording short of the second
// the clip's start was rounded up by. The clip keeps the length asked, ending
// with the recording. The camera screen over the real capture, fed by the
// test pattern, its delays on a manual clock, the clips decoded.
#include "FedCameraScreen.h"

#include "main_screen/RemoteCommandHandler.h"
#include "platform/MediaStore.h"
#include "support/MovieReader.h"

#include <future>

// Named: the file is compiled beside others with names of their own.
namespace bursting_camera {
namespace {
constexpr double kFrame = 1.0 / 30;
constexpr const char* kAlbum = "Highlights Of A Bursting Camera";
constexpr int kClipSeconds = 5;
// Pictures the camera hands over at once.
constexpr int kBurst = 12;
// Past a whole second: the clip's start is rounded up by 0.6 s.
constexpr double kAskedAt = 12.4;

struct Case {
    const char* name;
    HighlightsMode mode;
    double length;  // seconds the clip holds
};

const Case kCases[] = {
    {"save during", HighlightsMode::SaveDuring, kClipSeconds},
    // Cut from the finished recording, a clip runs from a quarter second after its start.
    {"save after", HighlightsMode::SaveAfter, kClipSeconds - 0.25},
};

std::vector<MediaAsset> albumAssets(MediaStore& library) {
    const auto albums = library.fetchAlbumsWithTitle(kAlbum);
    return albums.empty() ? std::vector<MediaAsset>{} : library.fetchAssetsInAlbum(albums.front().identifier);
}

// The pictures carry only their index: the clip is counted.
struct HighlightOfABurstingCamera : ::testing::Test, FedCameraScreen {
    HighlightOfABurstingCamera() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) {}

    void launch() {
        useMemorySecretStore();
        storeQuietRecording(Settings::getInstance().defaults(), kAlbum);
        openScreen();
    }

    // One burst: the camera hands its pictures over while the chain is
    // still busy, as a loaded one is; then what the chain took goes through.
    // Returns the pictures recorded.
    int64_t burst() {
        const double before = capture->movieDuration();
        std::promise<void> busy;
        capture->videoCamera().processingQueue().async([held = busy.get_future().share()] { held.wait(); });
        bool fed = true;
        for (int i = 0; i < kBurst && fed; ++i) fed = camera.feed.step();
        busy.set_value();
        capture->videoCamera().waitForProcessing();
        capture->movieWriter()->waitUntilQueueIsEmpty();
        QCoreApplication::processEvents();
        return fed ? std::llround((capture->movieDuration() - before) / kFrame) : -1;
    }
};

TEST_F(HighlightOfABurstingCamera, AClipAskedJustBeforeTheStopKeepsItsLength) {
    launch();
    MediaStore& library = MediaStore::sharedLibrary();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Settings::getInstance().setHighlightsMode(c.mode);
        const size_t before = albumAssets(library).size();
        ASSERT_TRUE(waitFor([&] { return !screen->videoRecordingIsActive() && capture->readyToResumeRecording(); }));
        remote.statuses.clear();
        screen->toggleStartRecordingFromUI();
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive() && capture->movieWriterIsSet(); }));
        while (capture->movieDuration() < kAskedAt) ASSERT_TRUE(play(1));
        screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("28:%1").arg(kClipSeconds));
        ASSERT_TRUE(remote.statuses.contains("13:0")) << "the clip was taken";
        // The delayed cut is asked for while the camera stands still.
        scheduler.advance(0.2);
        // Of the burst the chain takes its first picture alone.
        ASSERT_EQ(burst(), 1);
        const int64_t last = camera.feed.nextFrameIndex() - kBurst;
        screen->stopRecord();
        ASSERT_TRUE(waitFor([&] { return remote.statuses.contains("10:0") || remote.statuses.contains("11:0"); },
                            kWaitMs * 3));
        ASSERT_TRUE(waitFor([&] { return albumAssets(library).size() > before; }));
        scheduler.advance(1);
        const std::vector<MediaAsset> all = albumAssets(library);
        ASSERT_EQ(all.size(), before + 1) << "made once";
        const MovieReader::Movie clip = MovieReader::read(library.filePath(all.back()), true);
        ASSERT_TRUE(clip.error.isEmpty()) << clip.error.toStdString();
        EXPECT_NEAR(double(clip.pictures.size()) * kFrame, c.length, 2 * kFrame + 1e-6) << "the length asked";
        ASSERT_FALSE(clip.pictures.empty());
        ASSERT_TRUE(clip.pictures.back().index.has_value());
        EXPECT_NEAR(double(*clip.pictures.back().index), double(last), 1.0) << "ends with the recording";
    }
}
}  // namespace
}  // namespace bursting_camera
