/*
 * Tests how highlights are saved. Highlights noted during a recording are cut from the finished
 * file into the highlights album at stop; an immediate highlight is cut at once from the recording
 * in progress. It also tests new file names in Documents and restoring noted highlights from user
 * defaults. The fixture builds settings, a media library and the saver inside a temporary folder,
 * and routes alerts to a presenter that records toasts and activity texts. saveHighlights wraps
 * the completion so it counts calls and snapshots the album, and waitUntil pumps the GUI event
 * loop. A clip is matched to the recording by the digests of its decoded pictures. Noted
 * highlights start a quarter second late, so (30, 10) becomes 30.25 to 40; immediate ones start
 * exactly at their start.
 */
#include "app/Settings.h"
#include "app/TQAlert.h"
#include "capture/SaveUtils.h"
#include "platform/MediaStore.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/EventLoopWait.h"
#include "support/ClipTestMovies.h"
#include "support/RecordingAlertPresenter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

namespace {
using ClipTestMovies::Picture;

// The toast each addHighlight shows.
const QString kCaptured = "Highlight Captured!\n(Will be saved on stop recording)";

// Filled by the completion handler and read by finished() from its wait predicate, under the
// mutex.
struct Completion {
    std::mutex mutex;
    int calls = 0;
    bool success = false;
    std::optional<MediaError> error;
    std::vector<double> albumDurations;  // what the album held when the handler ran
};

struct SaveUtilsTest : ::testing::Test {
    QTemporaryDir dir;
    QString documents = QDir(dir.path()).filePath("Documents");
    MemorySecretStore secrets;
    UserDefaults defaults{QDir(dir.path()).filePath("defaults.json")};
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    MediaStore library{QDir(dir.path()).filePath("Library")};
    RecordingAlertPresenter alerts;
    // Last: it finishes its cuts before the rest goes.
    std::unique_ptr<SaveUtils> saver;

    void SetUp() override {
        // Every alert in these tests goes to the recording presenter; TearDown removes it again.
        TQAlert::setPresenter(&alerts);
        saver = std::make_unique<SaveUtils>(
            SaveUtils::Services{&settings, documents, TQPhotosManager::Services{&library, nullptr}});
    }
    void TearDown() override {
        saver.reset();
        // Delivers what the saver posted while it was torn down, while the presenter is still set.
        QCoreApplication::processEvents();
        TQAlert::setPresenter(nullptr);
    }

    // Runs the GUI thread's queue until `done` holds; a guard against hanging, not a speed check.
    bool waitUntil(const std::function<bool()>& done) {
        if (!event_loop::runUntil(done)) return false;
        // Messages queued before the condition came true are shown too.
        QCoreApplication::processEvents();
        return true;
    }

    std::shared_ptr<Completion> saveHighlights(const QString& recording) {
        auto completion = std::make_shared<Completion>();
        saver->saveHighlights(QUrl::fromLocalFile(recording),
                              [this, completion](const Result<>& saved) {
                                  std::lock_guard lock(completion->mutex);
                                  ++completion->calls;
                                  completion->success = saved.ok();
                                  if (!saved) completion->error = MediaError::from(saved.error());
                                  // Snapshots the album at the moment the handler runs, so a test
                                  // can tell whether its clips were already there.
                                  completion->albumDurations = albumDurations();
                              });
        return completion;
    }
    bool finished(const std::shared_ptr<Completion>& c) {
        return waitUntil([c] {
            std::lock_guard lock(c->mutex);
            return c->calls > 0;
        });
    }

    std::vector<MediaAsset> albumClips() const {
        const auto albums = library.fetchAlbumsWithTitle("Kaldrun Highlights");
        // An album that does not exist yet counts as empty.
        return albums.empty() ? std::vector<MediaAsset>{} : library.fetchAssetsInAlbum(albums.front().identifier);
    }
    std::vector<double> albumDurations() const {
        std::vector<double> out;
        // A clip with no known duration sorts first as -1.
        for (const MediaAsset& a : albumClips()) out.push_back(a.duration.value_or(-1));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Everything left in Documents, hidden entries included.
    QStringList leftovers() const {
        return QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    std::vector<QString> toastMessages() const {
        std::vector<QString> out;
        for (const ToastRequest& t : alerts.toasts()) out.push_back(t.message);
        return out;
    }

    // The clip's first picture is the recording's picture on screen at
    // `start`, and it runs to `end` within a frame either side.
    void expectClipOf(const MediaAsset& asset, double start, double end) {
        const std::vector<Picture>& source = ClipTestMovies::recordingPictures();
        const std::vector<Picture> clip = ClipTestMovies::decodePictures(library.filePath(asset));
        ASSERT_FALSE(clip.empty());
        // Yields a negative index when no picture of the recording has this digest.
        const int first = ClipTestMovies::find(source, clip.front().digest);
        ASSERT_GE(first, 0);
        // The clip's first picture is the one on screen at start: it begins at or before start and
        // ends after it.
        EXPECT_LE(source[first].time, start);
        EXPECT_GT(source[first].time + source[first].duration, start);
        const double length = clip.back().time + clip.back().duration;
        // Two frames at 30 fps, one either side.
        EXPECT_NEAR(length, end - start, 2.0 / 30);
    }
};
}  // namespace

TEST_F(SaveUtilsTest, NotingAHighlightTellsTheUserAndKeepsItForTheStop) {
    EXPECT_FALSE(saver->highlightsAvailable());
    saver->addHighlight(30, 10);
    saver->addHighlight(50, 5);
    EXPECT_TRUE(saver->highlightsAvailable());
    EXPECT_EQ(saver->allHighlights(), (std::vector<SaveUtils::Highlight>{{30, 10}, {50, 5}}));
    // Toasts arrive through the event loop, so wait for both notes.
    ASSERT_TRUE(waitUntil([&] { return alerts.toasts().size() == 2; }));
    const ToastRequest toast = alerts.toasts()[0];
    EXPECT_EQ(toast.message, kCaptured);
    EXPECT_TRUE(toast.title.isEmpty());
    EXPECT_EQ(toast.duration, 2.0);
    saver->reset();
    EXPECT_FALSE(saver->highlightsAvailable());
}

TEST_F(SaveUtilsTest, ANotedHighlightIsCutFromAQuarterSecondAfterItsStartIntoTheAlbum) {
    saver->addHighlight(30, 10);
    auto done = saveHighlights(ClipTestMovies::recording());
    // The batch takes over the noted list at once, before any cut finishes.
    EXPECT_FALSE(saver->highlightsAvailable());  // taken over by the batch
    ASSERT_TRUE(finished(done));
    EXPECT_EQ(done->calls, 1);
    EXPECT_TRUE(done->success);
    EXPECT_FALSE(done->error);

    const auto clips = albumClips();
    ASSERT_EQ(clips.size(), 1u);
    // The noted start of 30 plus the quarter second.
    expectClipOf(clips[0], 30.25, 40.0);
    EXPECT_EQ(ClipTestMovies::streamTypes(library.filePath(clips[0])), (std::vector<QString>{"video", "audio"}));
    EXPECT_EQ(alerts.activityTexts(), QStringList{"Creating Highlights..."});
    EXPECT_EQ(alerts.openActivityCount(), 0);
    EXPECT_EQ(toastMessages(), std::vector<QString>{kCaptured});  // nothing after the note
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    EXPECT_FALSE(saver->highlightsAvailable());
}

TEST_F(SaveUtilsTest, TwoBatchesInARowEachCompleteOnceWithTheirOwnList) {
    saver->addHighlight(10, 4);
    saver->addHighlight(20, 5);
    auto first = saveHighlights(ClipTestMovies::recording());
    // Noted after the first batch took its list, so it belongs only to the second batch.
    saver->addHighlight(40, 3);
    auto second = saveHighlights(ClipTestMovies::recording());
    ASSERT_TRUE(finished(first));
    ASSERT_TRUE(finished(second));
    // Let a stray second call of either handler show up.
    waitUntil([&] { return library.fetchAssets().size() >= 3; });
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_TRUE(first->success);
    EXPECT_TRUE(second->success);

    // Each handler ran after its own clips were in the album.
    const auto contains = [](const std::vector<double>& durations, double d) {
        return std::any_of(durations.begin(), durations.end(), [d](double x) { return std::abs(x - d) < 0.1; });
    };
    // Durations are each length less the quarter second: 4 → 3.75 and 5 → 4.75 for the first
    // batch, 3 → 2.75 for the second.
    EXPECT_TRUE(contains(first->albumDurations, 3.75));
    EXPECT_TRUE(contains(first->albumDurations, 4.75));
    EXPECT_TRUE(contains(second->albumDurations, 2.75));
    EXPECT_EQ(albumDurations().size(), 3u);
    // One "Creating Highlights..." activity per batch, and all of them closed.
    EXPECT_EQ(alerts.activityTexts().size(), 2);
    EXPECT_EQ(alerts.openActivityCount(), 0);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(SaveUtilsTest, WithHighlightSoundOffClipsHaveNoSoundTrack) {
    settings.setHighlightsAudioIsOn(false);
    saver->addHighlight(30, 10);
    auto done = saveHighlights(ClipTestMovies::recording());
    ASSERT_TRUE(finished(done));
    ASSERT_TRUE(done->success);
    const auto clips = albumClips();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(ClipTestMovies::streamTypes(library.filePath(clips[0])), std::vector<QString>{"video"});
    expectClipOf(clips[0], 30.25, 40.0);
}

TEST_F(SaveUtilsTest, ABatchThatCutsNothingCompletesWithAnErrorAndLeavesNoFile) {
    struct Case {
        const char* name;
        QString recording;
        bool audio;
    };
    const Case cases[] = {
        {"missing recording", QDir(dir.path()).filePath("gone.mp4"), true},
        {"sound asked of a silent recording", ClipTestMovies::silentRecording(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the presenter so each case counts only its own two toasts.
        alerts.clear();
        settings.setHighlightsAudioIsOn(c.audio);
        saver->addHighlight(5, 10);
        auto done = saveHighlights(c.recording);
        ASSERT_TRUE(finished(done));
        EXPECT_EQ(done->calls, 1);
        EXPECT_FALSE(done->success);
        ASSERT_TRUE(done->error);
        EXPECT_FALSE(done->error->description.isEmpty());
        ASSERT_EQ(alerts.toasts().size(), 2u);
        EXPECT_EQ(alerts.toasts()[0].message, kCaptured);
        // A failed batch shows its error description in a 15-second toast after the note.
        EXPECT_EQ(alerts.toasts()[1].message, "Save failed: " + done->error->description + "\n\n(Tap to Dismiss)");
        EXPECT_TRUE(alerts.toasts()[1].title.isEmpty());
        EXPECT_EQ(alerts.toasts()[1].duration, 15.0);
        EXPECT_EQ(alerts.openActivityCount(), 0);
        EXPECT_FALSE(saver->highlightsAvailable());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
        EXPECT_TRUE(library.fetchAssets().empty());
    }
}

TEST_F(SaveUtilsTest, AHighlightThatCannotBeCutIsLeftOutAndTheOthersAreSaved) {
    saver->addHighlight(30, 10);
    // A clip whose length is at most the quarter-second skip has nothing left to cut.
    saver->addHighlight(30, 0.2);   // nothing left after the quarter second
    saver->addHighlight(90, 10);    // past the end
    auto done = saveHighlights(ClipTestMovies::recording());
    ASSERT_TRUE(finished(done));
    EXPECT_TRUE(done->success);
    ASSERT_EQ(albumClips().size(), 1u);
    expectClipOf(albumClips()[0], 30.25, 40.0);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(SaveUtilsTest, AnImmediateHighlightIsCutFromTheRecordingInProgress) {
    // Gives the recording in progress; saveHighlight then cuts without waiting for a stop.
    saver->setVideoUrl(QUrl::fromLocalFile(ClipTestMovies::recording()));
    saver->saveHighlight(30, 10);
    ASSERT_TRUE(waitUntil([&] { return !alerts.toasts().empty(); }));
    ASSERT_EQ(toastMessages(), std::vector<QString>{"Highlight Saved!"});
    // A saved immediate highlight is told in a one-second toast, with no quarter-second skip in
    // its clip.
    EXPECT_EQ(alerts.toasts()[0].duration, 1.0);
    const auto clips = albumClips();
    ASSERT_EQ(clips.size(), 1u);
    expectClipOf(clips[0], 30.0, 40.0);
    EXPECT_TRUE(leftovers().isEmpty());
}

// A highlight goes into the highlights album the settings name as it is
// asked for, though its cut and its move come later: settings loaded again
// with another name meanwhile (the settings window's end) move none of it.
TEST_F(SaveUtilsTest, AHighlightGoesToTheAlbumNamedAsItIsAsked) {
    struct Case {
        const char* name;
        std::function<void(SaveUtils&)> ask;
        size_t clips;
    };
    const Case cases[] = {
        {"cut at once from the recording in progress",
         [](SaveUtils& saver) {
             saver.setVideoUrl(QUrl::fromLocalFile(ClipTestMovies::recording()));
             saver.saveHighlight(30, 4);
         },
         1},
        {"two noted highlights cut from the finished recording",
         [](SaveUtils& saver) {
             saver.addHighlight(10, 4);
             saver.addHighlight(20, 4);
             saver.saveHighlights(QUrl::fromLocalFile(ClipTestMovies::recording()), [](const Result<>&) {});
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = albumClips().size();
        const size_t inLibrary = library.fetchAssets().size();
        settings.setHighlightsAlbumName("Kaldrun Highlights");
        c.ask(*saver);
        // The name changes right after the asking and before any cut is done.
        settings.setHighlightsAlbumName("Renamed Highlights");
        // Waits on the library's count so that clips in any album are counted.
        ASSERT_TRUE(waitUntil([&] { return library.fetchAssets().size() == inLibrary + c.clips; }));
        EXPECT_EQ(albumClips().size(), before + c.clips) << "the clips' album";
        EXPECT_TRUE(library.fetchAlbumsWithTitle("Renamed Highlights").empty())
            << "a clip went to the album named after it was asked for";
    }
}

TEST_F(SaveUtilsTest, AnImmediateHighlightEndsWithItsSound) {
    saver->setVideoUrl(QUrl::fromLocalFile(ClipTestMovies::recordingWithShortSound()));  // sound stops at 35 s
    saver->saveHighlight(30, 10);
    ASSERT_TRUE(waitUntil([&] { return !alerts.toasts().empty(); }));
    ASSERT_EQ(toastMessages(), std::vector<QString>{"Highlight Saved!"});
    ASSERT_EQ(albumClips().size(), 1u);
    const QString clip = library.filePath(albumClips()[0]);
    // The clip is 5 s in both streams, from 30 s to where the sound ends at 35 s, though 10 s was
    // asked for.
    EXPECT_NEAR(ClipTestMovies::streamDuration(clip, "audio"), 5.0, 0.07);
    EXPECT_NEAR(ClipTestMovies::streamDuration(clip, "video"), 5.0, 0.07);
}

TEST_F(SaveUtilsTest, AnImmediateHighlightThatCannotBeCutSaysWhichStepFailed) {
    struct Case {
        const char* name;
        QString recording;
        bool audio;
        double start;
        QString message;
        double duration;
    };
    // With sound, a missing or silent recording fails at the AV export step (2 s), and a start
    // past the end fails at the asset step (5 s). Without sound, every failure is the video export
    // (5 s).
    const Case cases[] = {
        {"no recording, with sound", QString(), true, 30, "Highlight Error (AV Export issue)", 2.0},
        {"silent recording, with sound", ClipTestMovies::silentRecording(), true, 5, "Highlight Error (AV Export issue)",
         2.0},
        {"after the end, with sound", ClipTestMovies::recording(), true, 70, "Highlight Error (AV Asset issue)", 5.0},
        {"no recording, without sound", QString(), false, 30, "Highlight Error (Video Export)", 5.0},
        {"after the end, without sound", ClipTestMovies::recording(), false, 70, "Highlight Error (Video Export)", 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        settings.setHighlightsAudioIsOn(c.audio);
        // An empty path means no recording URL at all.
        saver->setVideoUrl(c.recording.isEmpty() ? QUrl() : QUrl::fromLocalFile(c.recording));
        saver->saveHighlight(c.start, 10);
        ASSERT_TRUE(waitUntil([&] { return !alerts.toasts().empty(); }));
        ASSERT_EQ(toastMessages(), std::vector<QString>{c.message});
        EXPECT_TRUE(alerts.toasts()[0].title.isEmpty());
        EXPECT_EQ(alerts.toasts()[0].duration, c.duration);
        EXPECT_TRUE(leftovers().isEmpty());
    }
    EXPECT_TRUE(library.fetchAssets().empty());
}

TEST_F(SaveUtilsTest, FileNamesAreNewNamesInDocuments) {
    // An upper-case UUID with the .mp4 extension.
    const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.mp4$");
    const QUrl a = saver->urlFromUUID(), b = saver->urlFromUUID();
    EXPECT_NE(a, b);
    for (const QUrl& url : {a, b}) {
        ASSERT_TRUE(url.isLocalFile());
        const QFileInfo info(url.toLocalFile());
        EXPECT_EQ(info.absolutePath(), QDir(documents).absolutePath());
        EXPECT_TRUE(uuid.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
    }
    EXPECT_TRUE(saver->urlFromUUIDwithExtension("m4a").toLocalFile().endsWith(".m4a"));

    // A name already taken is freed for the caller: plant the names of the
    // next few seconds, then the one handed out must be gone.
    ASSERT_TRUE(QDir().mkpath(documents));
    // Names for this second and the next two are planted, so whichever second urlFromDate reads,
    // its name already exists.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 3; ++s) {
        QFile taken(QDir(documents).filePath(now.addSecs(s).toString("yyyy.MM.dd_HH.mm.ss") + ".mov"));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("old");
    }
    const QUrl dated = saver->urlFromDate("mov");
    EXPECT_TRUE(QRegularExpression("^\\d{4}\\.\\d{2}\\.\\d{2}_\\d{2}\\.\\d{2}\\.\\d{2}\\.mov$")
                    .match(QFileInfo(dated.toLocalFile()).fileName())
                    .hasMatch());
    // The name handed out is free: the planted file under it has been removed.
    EXPECT_FALSE(QFile::exists(dated.toLocalFile()));
}

TEST_F(SaveUtilsTest, RestoredHighlightsComeFromUserDefaultsAndSkipDamagedEntries) {
    // This noted highlight is replaced by what is restored, not kept beside it.
    saver->addHighlight(1, 2);
    // Only entries holding two numbers survive: the string "40", the one-element list and the bare
    // number are skipped, while integers such as {60, 4} count.
    defaults.setObject(SaveUtils::kHighlightsArrayKey,
                       QVariantList{QVariantList{30.0, 10.0}, QVariantList{"40", 5.0}, QVariantList{50.0},
                                    QVariant(7.0), QVariantList{60, 4}});
    saver->restoreHighlights();
    EXPECT_EQ(saver->allHighlights(), (std::vector<SaveUtils::Highlight>{{30, 10}, {60, 4}}));
    defaults.removeObject(SaveUtils::kHighlightsArrayKey);
    // With the key gone, restoring leaves no highlights at all.
    saver->restoreHighlights();
    EXPECT_FALSE(saver->highlightsAvailable());
}
