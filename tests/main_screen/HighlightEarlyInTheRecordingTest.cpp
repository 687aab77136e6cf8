// A "Save During" highlight asked within the first second of a recording, as
// on a loaded machine whose camera gives no new picture for a while right
// after the start: the movie holds the last picture until the next one comes,
// and the ask comes with that one. The clip is what there is, from half a
// second in to the ask, starting with the picture shown there; or, when
// there is nothing yet, the program says so. Never a failed cut. The camera
// screen over the real capture, fed by the test pattern one picture at a time,
// its delays on a manual clock, the clips decoded.
#include "FedCameraScreen.h"

#include "main_screen/RemoteCommandHandler.h"

#include <QTest>

#include <algorithm>

// Named: the file is compiled beside others with names of their own.
namespace early_highlight {
namespace {
constexpr double kFrame = 1.0 / 30;
constexpr const char* kAlbum = "Highlights Early In The Recording";
constexpr int kClipSeconds = 5;
// Of a stalling camera, the recording's pictures 0 to 3 come, then the next
// at the ask.
constexpr int kHeldPicture = 3;
const QString kTooLittle = QStringLiteral("Too little has been recorded yet: there is no clip to save.");

enum class Ask { Remote, HKey };

struct Case {
    const char* name;
    double askedAt;    // seconds recorded
    bool stalls;       // the camera holds picture 3 until the ask
    bool inClips;      // "Space Saver": one file per clip
    Ask ask;
    bool stopped = false;  // the recording is stopped in the same turn as the ask
    // The clip's length (it starts half a second in) and the recording's
    // picture at its start; no length: "too little".
    std::optional<double> clipLength;
    int64_t firstPicture;
};

const Case kCases[] = {
    {"stalled, 0.3 s, the remote", 0.3, true, false, Ask::Remote, false, std::nullopt, 0},
    {"stalled, 0.5 s, the remote", 0.5, true, false, Ask::Remote, false, std::nullopt, 0},
    {"stalled, 0.8 s, the remote", 0.8, true, false, Ask::Remote, false, 0.3, kHeldPicture},
    {"stalled, 1.2 s, the remote", 1.2, true, false, Ask::Remote, false, 0.7, kHeldPicture},
    {"stalled, 0.3 s, the H key, in clips", 0.3, true, true, Ask::HKey, false, std::nullopt, 0},
    {"stalled, 0.5 s, the H key, in clips", 0.5, true, true, Ask::HKey, false, std::nullopt, 0},
    {"stalled, 0.8 s, the H key, in clips", 0.8, true, true, Ask::HKey, false, 0.3, kHeldPicture},
    {"stalled, 1.2 s, the H key, in clips", 1.2, true, true, Ask::HKey, false, 0.7, kHeldPicture},
    {"stalled, 0.8 s, the H key", 0.8, true, false, Ask::HKey, false, 0.3, kHeldPicture},
    {"stalled, 1.2 s, the remote, in clips", 1.2, true, true, Ask::Remote, false, 0.7, kHeldPicture},
    {"steady, 0.8 s, the remote", 0.8, false, false, Ask::Remote, false, 0.3, 15},
    {"steady, 1.2 s, the H key, in clips", 1.2, false, true, Ask::HKey, false, 0.7, 15},
    // Stopped in the same turn as the ask: the clip is cut at the stop, from
    // half a second in (not from the start) to the ask, as it is cut while
    // recording; the held picture lasts until the next.
    {"stalled, 1.05 s, the remote, stopped", 1.05, true, false, Ask::Remote, true, 0.55, kHeldPicture},
    {"stalled, 1.05 s, the H key, stopped", 1.05, true, false, Ask::HKey, true, 0.55, kHeldPicture},
    {"stalled, 0.8 s, the H key, in clips, stopped", 0.8, true, true, Ask::HKey, true, 0.3, kHeldPicture},
    {"stalled, 1.2 s, the remote, in clips, stopped", 1.2, true, true, Ask::Remote, true, 0.7, kHeldPicture},
    {"steady, 1.2 s, the remote, stopped", 1.2, false, false, Ask::Remote, true, 0.7, 15},
};

struct HighlightEarlyInTheRecording : ::testing::Test, FedHighlightScreen {
    void launch() {
        launchQuietly(kAlbum);
        Settings::getInstance().setHighlightsPromptForDurationIsOn(false);
        Settings::getInstance().setHighlightsClipDuration(kClipSeconds);
        Settings::getInstance().setHighlightsMode(HighlightsMode::SaveDuring);
    }

    void ask(Ask how) {
        if (how == Ask::Remote)
            screen->remoteCommands().vardloCentralTextFromRemote(QStringLiteral("28:%1").arg(kClipSeconds));
        else QTest::keyClick(view.get(), Qt::Key_H);
    }

    bool failedCut() const {
        return std::ranges::any_of(alerts.toasts(), [](const ToastRequest& toast) {
            return toast.message.startsWith("Highlight Error") || toast.message.startsWith("Save failed");
        });
    }
    bool saidTooLittle() const {
        return std::ranges::any_of(alerts.toasts(), [](const ToastRequest& toast) { return toast.message == kTooLittle; });
    }
};

TEST_F(HighlightEarlyInTheRecording, MakesTheClipThereIsOrSaysTooLittleHasBeenRecorded) {
    launch();
    MediaStore& library = MediaStore::sharedLibrary();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        recordInClips(c.inClips);
        const size_t before = assetsInAlbum(library, kAlbum).size();
        ASSERT_TRUE(waitFor([&] { return !screen->videoRecordingIsActive() && capture->readyToResumeRecording(); }));
        remote.statuses.clear();
        alerts.clear();
        screen->toggleStartRecordingFromUI();
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive() && capture->movieWriterIsSet(); }));
        while (capture->movieDuration() < kHeldPicture * kFrame - 1e-6) ASSERT_TRUE(play(1));
        // Each picture went through to the writer before the next: the feed's
        // index of the recording's picture 0.
        const int64_t firstIndex = camera.feed.nextFrameIndex() - 1 - kHeldPicture;
        if (c.stalls) {
            ASSERT_TRUE(camera.feed.holdBack(int(std::lround(c.askedAt / kFrame)) - kHeldPicture - 1));
        }
        while (capture->movieDuration() < c.askedAt - 1e-6) ASSERT_TRUE(play(1));
        ask(c.ask);
        if (!c.stopped) scheduler.advance(0.2);
        if (!c.clipLength) {
            EXPECT_TRUE(saidTooLittle());
            screen->stopRecord();
            ASSERT_TRUE(waitFor([&] { return stopped(); }, kWaitMs * 3));
            scheduler.advance(1);
            EXPECT_EQ(assetsInAlbum(library, kAlbum).size(), before) << "no clip";
            EXPECT_FALSE(failedCut());
            continue;
        }
        EXPECT_FALSE(saidTooLittle());
        if (!c.stopped) {
            // Cut while recording, once the file holds its end.
            feedWhileWaiting = true;
            ASSERT_TRUE(waitFor([&] { return assetsInAlbum(library, kAlbum).size() > before || failedCut(); }));
            feedWhileWaiting = false;
        }
        screen->stopRecord();
        // Stopped in the ask's turn, the screen's delayed cut comes after the stop.
        if (c.stopped) scheduler.advance(0.2);
        ASSERT_TRUE(waitFor([&] { return stopped(); }, kWaitMs * 3));
        ASSERT_TRUE(waitFor([&] { return assetsInAlbum(library, kAlbum).size() > before || failedCut(); }));
        scheduler.advance(1);
        EXPECT_FALSE(failedCut());
        expectNewClip(library, kAlbum, before, firstIndex, c.firstPicture, *c.clipLength, 1.5 * kFrame);
    }
}
}  // namespace
}  // namespace early_highlight
