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

// How the recording pauses: the pauses cut out of the file, the uncut file
// kept ("Pause-Free"), or one file per clip ("Space Saver").
enum class Pausing { Plain, PauseFree, Clips };

struct Case {
    const char* name;
    HighlightsMode mode;
    Pausing pausing;
    double length;  // seconds the clip holds
    int tail;       // pictures the saved recording leaves out at its end
};

// Cut from the finished recording, a "Save After" clip runs from a quarter second after its start.
const Case kCases[] = {
    {"save during", HighlightsMode::SaveDuring, Pausing::Plain, kClipSeconds, 0},
    {"save after", HighlightsMode::SaveAfter, Pausing::Plain, kClipSeconds - 0.25, 0},
    {"save during, pause-free", HighlightsMode::SaveDuring, Pausing::PauseFree, kClipSeconds, 0},
    {"save after, pause-free", HighlightsMode::SaveAfter, Pausing::PauseFree, kClipSeconds - 0.25, 0},
    {"save during, in clips", HighlightsMode::SaveDuring, Pausing::Clips, kClipSeconds, 0},
    // Saved, a recording in clips leaves out the last tenth of a second of each.
    {"save after, in clips", HighlightsMode::SaveAfter, Pausing::Clips, kClipSeconds - 0.25, 3},
};

std::vector<MediaAsset> albumAssets(MediaStore& library) {
    const auto albums = library.fetchAlbumsWithTitle(kAlbum);
    return albums.empty() ? std::vector<MediaAsset>{} : library.fetchAssetsInAlbum(albums.front().identifier);
}

// The pictures carry only their index: the clip is counted.
struct HighlightOfABurstingCamera : ::testing::Test, FedCameraScreen {
    HighlightOfABurstingCamera() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) {}
    ~HighlightOfABurstingCamera() override {
        view.reset();
        screen.reset();
        Settings::getInstance().setAlternativeRecordingIsOn(false);
        Settings::getInstance().setAltRecordingModeOption(AltRecordingModeOption::None);
    }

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
        Settings& settings = Settings::getInstance();
        settings.setAlternativeRecordingIsOn(c.pausing != Pausing::Plain);
        settings.setAltRecordingModeOption(c.pausing == Pausing::Clips ? AltRecordingModeOption::SpaceSaver
                                                                       : AltRecordingModeOption::PauseFree);
        settings.setHighlightsMode(c.mode);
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
        EXPECT_NEAR(double(*clip.pictures.back().index), double(last - c.tail), 1.0) << "ends with the recording";
    }
}
}  // namespace
}  // namespace bursting_camera
