/*
 * Tests the Recovered Videos screen over a real Documents directory in a temporary folder, where
 * movies are plain files whose modification times set their order, and the controller lists,
 * selects, deletes and copies them. Copying goes through a TQPhotosManager into a real MediaStore
 * with a HUD that does nothing, and the fixture records which paths each copy was handed. A
 * FilesBeingWritten registry marks files still being recorded, and the controller must skip those
 * when listing, deleting and copying. The last test uses the real movie writer, so it waits both
 * on the writer's completion and on the event loop.
 */
#include "app/RecoveredVideos.h"
#include "capture/AlbumTransferHud.h"
#include "capture/CaptureMovieWriter.h"
#include "capture/TQPhotosManager.h"
#include "media_library/LibraryTexts.h"
#include "media_library/RecoveredVideosController.h"
#include "media_library/ThumbnailCache.h"
#include "platform/FilesBeingWritten.h"
#include "platform/MediaStore.h"
#include "platform/UserDefaults.h"
#include "platform/camera/TestPattern.h"
#include "support/EventLoopWait.h"
#include "support/MovieReader.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <future>
#include <memory>

namespace {
// Fills the file with `size` bytes and stamps its modification time, the date the controller sorts
// by; flushing first keeps buffered data from being written after the time is set and changing it
// again.
void writeFile(const QString& path, int size, const QDateTime& modified) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'v'));
    f.flush();
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A HUD whose every call is a no-op, so copies run without any window.
struct NoHud final : AlbumTransferHud {
    void showProgress(QWidget*, const QString&) override {}
    void showMessage(QWidget*, const QString&, const QString&, const QString&, std::function<void()>) override {}
    void showResult(QWidget*, const QString&, const QString&, const QString&, double) override {}
    void hide(QWidget*) override {}
};

struct RecoveredVideosFixture : ::testing::Test {
    QTemporaryDir dir;
    QString documents = QDir(dir.path()).filePath("Documents");
    std::unique_ptr<MediaStore> library;
    NoHud hud;
    // Shared with the controller, so tokens taken in the tests hide or protect those files.
    FilesBeingWritten files;
    QStringList copied;  // what the last copy was handed
    std::unique_ptr<RecoveredVideosController> controller;
    // Each movie is stamped a given number of minutes after this base time.
    QDateTime base = QDateTime(QDate(2026, 3, 1), QTime(10, 0));

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(documents));
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath("Library"));
        RecoveredVideosController::Services services;
        services.documentsDir = documents;
        // A fixed free-space figure, shown in the select-mode title as "Free space: 12.5 GB".
        services.freeSpaceGB = [] { return QString("12.5"); };
        services.filesBeingWritten = &files;
        services.copyToAlbum = [this](const QStringList& movies, const QString& album, std::function<void()> done) {
            copied = movies;
            // The manager is held by a shared_ptr captured in its own completion, which keeps it
            // alive until saveVideos has finished; the completion then calls done so the
            // controller can leave its copying state.
            auto manager = std::make_shared<TQPhotosManager>(nullptr, album, movies, TQPhotosManager::Services{library.get(), &hud});
            manager->saveVideos([manager, done](const Result<>&) { done(); });
        };
        controller = std::make_unique<RecoveredVideosController>(services);
    }
    // Writes a movie file in Documents dated minutesAfter minutes past base and returns its path.
    QString movie(const QString& name, int minutesAfter, int size = 1024) {
        const QString path = QDir(documents).filePath(name);
        writeFile(path, size, base.addSecs(minutesAfter * 60));
        return path;
    }
};
}  // namespace

TEST_F(RecoveredVideosFixture, ListsMoviesByExtensionSkippingHiddenOnesInDateOrder) {
    const QString late = movie("late.mp4", 30);
    const QString early = movie("early.mov", 10);
    const QString middle = movie("middle.m4v", 20);
    // By the expectations below, the uppercase extension, the hidden file, the .png thumbnail and
    // the text file are all left out; upper.MOV, dated 5 minutes, would otherwise come first.
    movie("upper.MOV", 5);
    movie(".hidden.mp4", 1);
    movie("early.mov.png", 40);  // a thumbnail
    movie("notes.txt", 2);
    // The list is read again after each sort change: ascending gives the 10, 20 and 30 minute
    // files, descending the reverse.
    controller->setSortVideosAscending(true);
    controller->setupMediaAssets();
    EXPECT_EQ(controller->assets(), (QStringList{early, middle, late}));
    controller->setSortVideosAscending(false);
    controller->setupMediaAssets();
    EXPECT_EQ(controller->assets(), (QStringList{late, middle, early}));
}

TEST_F(RecoveredVideosFixture, ThumbnailsOfSameNamedMoviesAreKeptApart) {
    // The thumbnail name keeps the movie's full file name and adds .png, so a.mp4 and a.mov get
    // different thumbnails.
    EXPECT_NE(RecoveredVideosController::thumbnailAtVideoPath("/d/a.mp4"),
              RecoveredVideosController::thumbnailAtVideoPath("/d/a.mov"));
    EXPECT_EQ(RecoveredVideosController::thumbnailAtVideoPath("/d/clip.mov"), "/d/clip.mov.png");
}

TEST(LibraryTextsTest, DurationsAndSizesReadAsTheScreenShowsThem) {
    struct Case {
        const char* name;
        double seconds;
        const char* text;
    } const durations[] = {
        {"under a minute", 59, " 0:59"},
        {"a minute and some", 65, " 1:05"},
        {"over an hour", 3725, " 1:02:05"},
        {"fractions are cut", 65.9, " 1:05"},
        {"unreadable length", -1, " 0:00"},
    };
    // Hours appear only past 59:59, e.g. 3725 s is 1 h 2 min 5 s; fractions are cut, and a
    // negative length shows as zero.
    for (const Case& c : durations) EXPECT_EQ(LibraryTexts::durationText(c.seconds), c.text) << c.name;
    // The argument is in kilobytes: 1500 / 1024 gives 1.46 MB, and 3 × 1024 × 1024 KB gives 3.00
    // GB.
    EXPECT_EQ(LibraryTexts::fileSizeText(1000), "1000.00 KB");
    EXPECT_EQ(LibraryTexts::fileSizeText(1500), "1.46 MB");
    EXPECT_EQ(LibraryTexts::fileSizeText(3.0 * 1024 * 1024), "3.00 GB");
}

TEST_F(RecoveredVideosFixture, SelectionDrivesTitleButtonsAndDeleteMessage) {
    const QString a = movie("a.mp4", 1, 1000 * 1024);
    const QString b = movie("b.mp4", 2, 500 * 1024);
    controller->setupMediaAssets();
    QString played;
    QObject::connect(controller.get(), &RecoveredVideosController::playRequested, [&](const QString& p) { played = p; });
    // Not in select mode yet, so tapping row 1 (b, the later file) asks to play it.
    controller->tapItem(1);
    EXPECT_EQ(played, b);  // browsing: a click plays
    EXPECT_EQ(controller->title().line1, "Recovered Videos");
    EXPECT_TRUE(controller->title().line2.isEmpty());

    controller->handleSelectButtonItem();
    EXPECT_EQ(controller->selectButtonTitle(), "Cancel");
    EXPECT_EQ(controller->title().line1, "Select Items");
    EXPECT_EQ(controller->title().line2, "Free space: 12.5 GB");
    // Save stays disabled while nothing is selected.
    EXPECT_FALSE(controller->saveEnabled());
    controller->tapItem(0);
    // a is 1000 × 1024 bytes, shown as 1000.00 KB; adding b's 500 KB gives 1500 KB, shown below as
    // 1.46 MB.
    EXPECT_EQ(controller->title().line1, "1 video (1000.00 KB)");
    EXPECT_EQ(controller->deleteMessage(),
              "This video (1000.00 KB) will be permantly removed. Are you sure you want to delete this item?");
    controller->tapItem(1);
    EXPECT_TRUE(controller->saveEnabled() && controller->trashEnabled());
    EXPECT_EQ(controller->selectedVideos(), (QStringList{a, b}));
    EXPECT_EQ(controller->title().line1, "2 videos (1.46 MB)");
    EXPECT_EQ(controller->deleteMessage(),
              "2 videos (1.46 MB) will be permantly removed. Are you sure you want to delete these items?");
    // deselectItem takes a row index, as tapItem does.
    controller->deselectItem(0);
    EXPECT_EQ(controller->selectedVideos(), QStringList{b});
    controller->handleSelectButtonItem();  // off: the selection goes
    EXPECT_TRUE(controller->selectedVideos().isEmpty());
    EXPECT_EQ(controller->selectButtonTitle(), "Select");
}

TEST_F(RecoveredVideosFixture, DeleteRemovesMoviesWithTheirThumbnailsAndStaysInSelectMode) {
    const QString a = movie("clip.mov", 1);
    const QString b = movie("clip.mp4", 2);
    movie("clip.mov.png", 3);
    movie("clip.mp4.png", 3);
    controller->setupMediaAssets();
    controller->handleSelectButtonItem();
    controller->tapItem(0);
    // Deletion is synchronous, so the checks follow at once.
    controller->deleteFiles();
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(a + ".png"));
    EXPECT_TRUE(QFile::exists(b + ".png"));  // the other movie's thumbnail stays
    EXPECT_EQ(controller->assets(), QStringList{b});
    EXPECT_TRUE(controller->selectModeIsOn());
    // Deleting clears the selection but keeps select mode on.
    EXPECT_TRUE(controller->selectedVideos().isEmpty());
}

TEST_F(RecoveredVideosFixture, CopyTakesTheSelectionAsItWasAndLeavesTheMovies) {
    const QString a = movie("a.mp4", 1);
    const QString b = movie("b.mp4", 2);
    const QString c = movie("c.mp4", 3);
    controller->setAlbumName("Vardlo");
    controller->setupMediaAssets();
    controller->handleSelectButtonItem();
    controller->tapItem(0);
    controller->tapItem(1);
    // The copy is handed the selection as it stands now; the changes made afterwards must not
    // reach it.
    controller->copySelection();
    EXPECT_TRUE(controller->isCopying());
    // The user changes the selection while the copy runs.
    controller->deselectItem(0);
    controller->tapItem(2);
    ASSERT_TRUE(event_loop::runUntil([&] { return !controller->isCopying(); }));

    const auto albums = library->fetchAlbumsWithTitle("Vardlo");
    ASSERT_EQ(albums.size(), 1u);
    // Only a and b, the two selected when the copy began, were added.
    EXPECT_EQ(albums[0].assetIdentifiers.size(), 2);
    EXPECT_EQ(library->fetchAssets().size(), 2u);
    EXPECT_EQ(controller->assets(), (QStringList{a, b, c}));  // copies: the movies stay
    // Once the copy ends the selection is cleared, including the item picked during it.
    EXPECT_TRUE(controller->selectedVideos().isEmpty());
}

TEST_F(RecoveredVideosFixture, DoneStoresTheNumberSeen) {
    movie("a.mp4", 1);
    movie("b.mp4", 2);
    movie("c.mp4", 3);
    // Preferences are kept in a JSON file inside the temporary folder, so the stored count lands
    // in the test's own file.
    UserDefaults defaults(QDir(dir.path()).filePath("defaults.json"));
    RecoveredVideosController::Services services;
    services.documentsDir = documents;
    services.defaults = &defaults;
    RecoveredVideosController screen(services);
    screen.setupMediaAssets();
    // Done records how many movies the list held, here three.
    screen.handleDoneButtonItem();
    EXPECT_EQ(RecoveredVideos::storedCount(defaults), 3);
}

// A movie being written is left out of the list, and one the list still
// shows (read before its writing began) is neither deleted nor copied: the
// user is told why. Once it is finished the list shows it again.
TEST_F(RecoveredVideosFixture, AMovieBeingWrittenIsNotListedDeletedOrCopied) {
    const QString old = movie("old.mp4", 1);
    const QString recording = movie("recording.mp4", 2);
    QSignalSpy failed(controller.get(), &RecoveredVideosController::failed);
    const auto selectAll = [&] {
        controller->setupMediaAssets();
        // Both files are listed because no token is held when the list is read; the token is taken
        // only after selecting, which is the stale-list case.
        ASSERT_EQ(controller->assets(), (QStringList{old, recording}));
        if (!controller->selectModeIsOn()) controller->handleSelectButtonItem();
        controller->tapItem(0);
        controller->tapItem(1);
    };

    selectAll();
    // From here on `recording` counts as being written until the token is released or replaced.
    FilesBeingWritten::Token writing(files, recording);
    controller->copySelection();
    // The refusal is reported at once, before the copy of the remaining movie completes.
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "Video Not Copied");
    EXPECT_TRUE(failed.at(0).at(1).toString().contains("recording.mp4"));
    EXPECT_EQ(copied, QStringList{old});
    ASSERT_TRUE(event_loop::runUntil([&] { return !controller->isCopying(); }));
    // Reading the list again after the copy leaves out the file still being written.
    EXPECT_EQ(controller->assets(), QStringList{old});

    writing.release();
    selectAll();
    // Moving a fresh token in marks the file as being written again, after selectAll has read the
    // list with it included.
    writing = FilesBeingWritten::Token(files, recording);
    controller->deleteFiles();
    ASSERT_EQ(failed.count(), 2);
    EXPECT_EQ(failed.at(1).at(0).toString(), "Video Not Deleted");
    EXPECT_TRUE(failed.at(1).at(1).toString().contains("recording.mp4"));
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(recording));
    // The old movie is deleted, and the protected one is kept on disk but dropped from the list.
    EXPECT_TRUE(controller->assets().isEmpty());

    // Finished: listed again without anyone asking.
    writing.release();
    ASSERT_TRUE(event_loop::runUntil([&] { return controller->assets() == QStringList{recording}; }));
}

// A recording written by the real movie writer cannot be deleted from
// "Recovered Videos" while it runs, even from a list read before it began
// (a leftover file of that name stood there), gets no thumbnail beside it,
// and is listed once it is finished and stays in Documents.
TEST(RecoveredVideosWhileRecording, TheRecordingIsHiddenUntilItIsFinished) {
    QTemporaryDir dir;
    const QString documents = QDir(dir.path()).filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(documents));
    const QString path = QDir(documents).filePath("F00D.mp4");
    // A day-old leftover with the same name, so the list read before recording shows it.
    writeFile(path, 2048, QDateTime::currentDateTime().addDays(-1));
    RecoveredVideosController::Services services;
    services.documentsDir = documents;
    RecoveredVideosController screen(services);  // the application's registry, which the writer uses
    screen.setupMediaAssets();
    ASSERT_EQ(screen.assets(), QStringList{path});
    screen.handleSelectButtonItem();
    screen.tapItem(0);
    QSignalSpy failed(&screen, &RecoveredVideosController::failed);

    // The writer writes to the very path the list already shows and selected.
    CaptureMovieWriter writer(path, QSizeF(320, 180));
    writer.setEncodingLiveVideo(false);
    writer.startRecording();
    TestPattern pattern(30);
    const auto pool = FramePool::create(320, 180);
    int64_t index = 0;
    // Renders test-pattern frames at 30 fps with timestamps starting at one second, then waits for
    // the writer's queue to drain so the frames are handed over before the next step.
    const auto record = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++index) {
            MutableVideoFramePtr frame = pool->acquire();
            pattern.render(index, *frame);
            frame->setPtsUs(1000000 + index * 1000000 / 30);
            writer.newFrame(frame, 0);
        }
        writer.waitUntilQueueIsEmpty();
    };
    record(45);
    // 45 frames, 1.5 s of video, are written before deletion is attempted.
    ASSERT_TRUE(writer.creationError().isEmpty());

    // The selected file is being written, so deletion fails with one signal, the file stays on
    // disk and the list drops it.
    screen.deleteFiles();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(screen.assets().contains(path));
    ThumbnailCache thumbnails(40);
    const ThumbnailCache::Source source{path, path, MediaType::Video, RecoveredVideosController::thumbnailAtVideoPath(path)};
    // No thumbnail is made or queued for a movie still being written.
    EXPECT_TRUE(thumbnails.thumbnail(source).isNull());
    EXPECT_EQ(thumbnails.pending(), 0);
    // Another 45 frames, 90 in all, about three seconds of video.
    record(45);

    std::promise<void> finished;
    writer.finishRecordingWithCompletionHandler([&] { finished.set_value(); });
    // Waits up to 60 seconds for the completion handler, so a stuck writer fails the test instead
    // of hanging it.
    ASSERT_EQ(finished.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ASSERT_TRUE(event_loop::runUntil([&] { return screen.assets() == QStringList{path}; }));
    // Finishing leaves no thumbnail file beside the movie.
    EXPECT_FALSE(QFile::exists(source.diskPath));
    const MovieReader::Movie movie = MovieReader::read(path, true);
    ASSERT_TRUE(movie.error.isEmpty()) << movie.error.toStdString();
    // 90 frames were sent, and up to five may be missing from what is read back.
    EXPECT_GE(movie.pictures.size(), 85u);
    EXPECT_LE(movie.pictures.size(), 90u);
}
