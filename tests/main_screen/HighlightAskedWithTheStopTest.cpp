// A "Save During" highlight asked in the same turn as the stop, by every way
// of asking and of stopping: all it reaches back over was recorded, so the
// clip is made, once and whole, from the finished recording. The camera
// screen over the real capture, fed by the test pattern one picture at a
// time, its delays on a manual clock, the clip decoded.
#include "FedCameraScreen.h"

#include "capture/HighlightNotes.h"
#include "capture/SaveUtils.h"
#include "main_screen/RemoteCommandHandler.h"
#include "platform/MediaStore.h"
#include "support/MovieReader.h"

#include <QTest>

#include <algorithm>

// Named: the file is compiled beside others with names of their own.
namespace asked_with_the_stop {
namespace {
constexpr double kFrame = 1.0 / 30;
constexpr const char* kAlbum = "Highlights Asked With The Stop";
constexpr int kClipSeconds = 10;
constexpr double kAskedAt = 12.4;
// Cut from the finished recording, a clip runs from a quarter second after its start.
constexpr double kNotedLeadIn = 0.25;

struct Case {
    const char* name;
    // Asks for the highlight and stops the recording in the same turn.
    std::function<void(MainViewController&, CameraScreenView&)> askAndStop;
};

void remote(MainViewController& screen, const char* text) {
    screen.remoteCommands().vardloCentralTextFromRemote(QString::fromLatin1(text));
}

void highlightKey(CameraScreenView& view) {
    Settings::getInstance().setHighlightsPromptForDurationIsOn(false);
    Settings::getInstance().setHighlightsClipDuration(kClipSeconds);
    QTest::keyClick(&view, Qt::Key_H);
}

const Case kCases[] = {
    {"the remote's highlight and stop in one batch",
     [](MainViewController& s, CameraScreenView&) { remote(s, "29=>28:10;5:1"); }},
    {"the remote's highlight, then its stop",
     [](MainViewController& s, CameraScreenView&) {
         remote(s, "28:10");
         remote(s, "5:1");
     }},
    {"the H key, then the S key",
     [](MainViewController&, CameraScreenView& v) {
         highlightKey(v);
         QTest::keyClick(&v, Qt::Key_S);
     }},
    {"the remote's highlight, then the stop button",
     [](MainViewController& s, CameraScreenView&) {
         remote(s, "28:10");
         s.stopRecord();
     }},
    {"the H key, then the remote's stop",
     [](MainViewController& s, CameraScreenView& v) {
         highlightKey(v);
         remote(s, "5:1");
     }},
};

std::vector<MediaAsset> albumAssets(MediaStore& library) {
    const auto albums = library.fetchAlbumsWithTitle(kAlbum);
    return albums.empty() ? std::vector<MediaAsset>{} : library.fetchAssetsInAlbum(albums.front().identifier);
}

// The pictures carry only their index: the clip is counted.
struct HighlightAskedWithTheStop : ::testing::Test, FedCameraScreen {
    HighlightAskedWithTheStop() : FedCameraScreen(TestPatternFeed::Pictures::IndexOnly) {}

    void launch() {
        useMemorySecretStore();
        storeQuietRecording(Settings::getInstance().defaults(), kAlbum);
        openScreen();
    }
};

TEST_F(HighlightAskedWithTheStop, TheClipIsCutFromTheFinishedRecording) {
    launch();
    Settings::getInstance().setHighlightsMode(HighlightsMode::SaveDuring);
    MediaStore& library = MediaStore::sharedLibrary();
    const QString documents = SaveUtils::getInstance().documentsDirectory();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const size_t before = albumAssets(library).size();
        ASSERT_TRUE(waitFor([&] { return !screen->videoRecordingIsActive() && capture->readyToResumeRecording(); }));
        remote.statuses.clear();
        alerts.clear();
        screen->toggleStartRecordingFromUI();
        ASSERT_TRUE(waitFor([&] { return screen->videoRecordingIsActive() && capture->movieWriterIsSet(); }));
        while (capture->movieDuration() < kAskedAt) ASSERT_TRUE(camera.play(1));
        const QString movie = QFileInfo(capture->movieWriter()->moviePath()).fileName();
        // Each picture went through to the writer before the next: the last
        // one fed is the last one recorded before the ask.
        const double askedAt = capture->movieDuration();
        const int64_t lastBeforeAsk = camera.feed.nextFrameIndex() - 1;
        c.askAndStop(*screen, *view);
        ASSERT_FALSE(screen->videoRecordingIsActive());
        // Handed over to the stop's save: noted on disk beside the recording, as a
        // "Save After" highlight, so that a kill before the cut still makes it at
        // the next start.
        const std::vector<HighlightNotes::Stored> notes = HighlightNotes::list(documents);
        ASSERT_EQ(notes.size(), 1u) << "the handed-over clip's note";
        ASSERT_TRUE(notes.front().note);
        const std::vector<HighlightNotes::Piece>& pieces = notes.front().note->pieces;
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces.front().movie, movie);
        EXPECT_NEAR(pieces.front().start + pieces.front().duration, askedAt, 1e-6) << "ends where it was asked";
        // Reaching back over the quarter second the stop's save leaves out,
        // the clip made is the one asked.
        EXPECT_NEAR(pieces.front().duration, kClipSeconds + kNotedLeadIn, 1e-6);
        const std::vector<ToastRequest> toasts = alerts.toasts();
        EXPECT_TRUE(std::ranges::any_of(toasts, [](const ToastRequest& toast) {
            return toast.message == "Highlight Captured!\n(Will be saved with the recording)";
        })) << "says what is true after the stop";
        ASSERT_TRUE(waitFor([&] { return remote.statuses.contains("10:0") || remote.statuses.contains("11:0"); },
                            kWaitMs * 3));
        ASSERT_TRUE(waitFor([&] { return albumAssets(library).size() > before; }));
        scheduler.advance(1);
        const std::vector<MediaAsset> all = albumAssets(library);
        ASSERT_EQ(all.size(), before + 1) << "made once";
        const MovieReader::Movie clip = MovieReader::read(library.filePath(all.back()), true);
        ASSERT_TRUE(clip.error.isEmpty()) << clip.error.toStdString();
        // As a clip asked in mid-recording: the length asked, ending on the
        // last picture recorded before the ask.
        EXPECT_NEAR(double(clip.pictures.size()) * kFrame, kClipSeconds, 2 * kFrame + 1e-6);
        ASSERT_FALSE(clip.pictures.empty());
        ASSERT_TRUE(clip.pictures.back().index.has_value());
        EXPECT_NEAR(double(*clip.pictures.back().index), double(lastBeforeAsk), 1.0) << "ends where it was asked";
        for (const ToastRequest& toast : alerts.toasts()) {
            EXPECT_NE(toast.title, "Highlight Not Captured") << toast.message.toStdString();
            EXPECT_NE(toast.message, "Highlight Captured!\n(Will be saved on stop recording)") << "said after the stop";
        }
        EXPECT_TRUE(HighlightNotes::list(documents).empty()) << "the clip made, its note has gone: made once";
    }
}
}  // namespace
}  // namespace asked_with_the_stop
