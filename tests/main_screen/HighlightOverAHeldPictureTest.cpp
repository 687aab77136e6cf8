// A camera on a loaded machine gives no new picture for a stretch early in a
// recording: the movie holds the last picture, the sound goes on. A clip that
// starts in that stretch starts with the held picture and keeps the length
// asked, picture and sound. The stretch ends on a key frame, so in the file
// the held picture closes its fragment. The camera screen over the real
// capture, fed by the test pattern one picture at a time, its delays on a
// manual clock, the clips decoded.
#include "FedCameraScreen.h"

#include "main_screen/RemoteCommandHandler.h"

// Named: the file is compiled beside others with names of their own.
namespace held_picture {
namespace {
constexpr double kFrame = 1.0 / 30;
constexpr const char* kAlbum = "Highlights Over A Held Picture";
constexpr int kClipSeconds = 5;
// The recording's pictures 0 to 89 come; the camera then holds picture 89
// until 4.5 s, where picture 135 (the file's 91st, a key frame) comes.
constexpr int kHeldPicture = 89;
constexpr int kHeldBack = 45;
// Cut from the finished recording, a "Save After" clip runs from a quarter second after its start.
constexpr double kNotedLeadIn = 0.25;

struct Case {
    const char* name;
    HighlightsMode mode;
    bool inClips;         // "Space Saver": one file per clip
    double askedAt;       // seconds recorded; the clip starts at the next whole second 5 s before
    int64_t firstPicture; // the recording's picture shown at the clip's start
};

const Case kCases[] = {
    {"save during, starts before the stall", HighlightsMode::SaveDuring, false, 6.6, 60},
    {"save during, starts in the stall", HighlightsMode::SaveDuring, false, 8.6, kHeldPicture},
    {"save during, starts where the held picture began to be held", HighlightsMode::SaveDuring, false, 7.6,
     kHeldPicture},
    {"save during, starts after the stall", HighlightsMode::SaveDuring, false, 10.6, 180},
    {"save during in clips, starts in the stall", HighlightsMode::SaveDuring, true, 8.6, kHeldPicture},
    {"save after, starts in the stall", HighlightsMode::SaveAfter, false, 8.6, kHeldPicture},
    {"save after in clips, starts in the stall", HighlightsMode::SaveAfter, true, 8.6, kHeldPicture},
};

struct HighlightOverAHeldPicture : ::testing::Test, FedHighlightScreen {};

TEST_F(HighlightOverAHeldPicture, AClipStartingInTheStallStartsWithTheHeldPictureAndKeepsItsLength) {
    launchQuietly(kAlbum);
    MediaStore& library = MediaStore::sharedLibrary();
    Settings& settings = Settings::getInstance();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        recordInClips(c.inClips);
        settings.setHighlightsMode(c.mode);
        const size_t before = assetsInAlbum(library, kAlbum).size();
        ASSERT_TRUE(waitFor([&] { return !screen->videoRecordingIsActive() && capture->readyToResumeRecording(); }));
        remote.statuses.clear();
        screen->toggleStartRecordingFromUI();
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive() && capture->movieWriterIsSet(); }));
        while (capture->movieDuration() < kHeldPicture * kFrame - 1e-6) ASSERT_TRUE(play(1));
        // Each picture went through to the writer before the next: the feed's
        // index of the recording's picture 0.
        const int64_t firstIndex = camera.feed.nextFrameIndex() - 1 - kHeldPicture;
        ASSERT_TRUE(camera.feed.holdBack(kHeldBack));
        while (capture->movieDuration() < c.askedAt) ASSERT_TRUE(play(1));
        screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("28:%1").arg(kClipSeconds));
        ASSERT_TRUE(remote.statuses.contains("13:0")) << "the clip was taken";
        // The clip ends up to a second past the ask: the recording goes on past it.
        scheduler.advance(0.2);
        while (capture->movieDuration() < c.askedAt + 1.5) ASSERT_TRUE(play(1));
        if (c.mode == HighlightsMode::SaveDuring) {
            feedWhileWaiting = true;
            ASSERT_TRUE(waitFor([&] { return assetsInAlbum(library, kAlbum).size() > before; }));
            feedWhileWaiting = false;
        }
        screen->stopRecord();
        ASSERT_TRUE(waitFor([&] { return stopped(); }, kWaitMs * 3));
        ASSERT_TRUE(waitFor([&] { return assetsInAlbum(library, kAlbum).size() > before; }));
        scheduler.advance(1);
        const double length = kClipSeconds - (c.mode == HighlightsMode::SaveAfter ? kNotedLeadIn : 0);
        expectNewClip(library, kAlbum, before, firstIndex, c.firstPicture, length, 2 * kFrame);
    }
}
}  // namespace
}  // namespace held_picture
