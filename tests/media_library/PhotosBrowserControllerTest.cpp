/*
 * Drives the photo browser controller against a real MediaStore built in a temporary directory.
 * The fixture adds an old photo and a video to one album, plus a newer photo outside it, and fixes
 * the controller's clock so date-based smart albums give stable results. Each test opens a
 * collection, which fills items(), then taps, toggles select mode or trashes, and reads the grid
 * back through shown(). Trashing and library changes finish asynchronously, so those tests spin
 * the event loop until the expected state appears instead of checking right after the call.
 */
#include "LibraryTestSupport.h"
#include "media_library/PhotosBrowserController.h"
#include "platform/MainQueue.h"
#include "support/EventLoopWait.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
struct BrowserFixture : ::testing::Test {
    QTemporaryDir dir;
    QString sources = QDir(dir.path()).filePath("sources");
    std::unique_ptr<MediaStore> library;
    std::unique_ptr<PhotosBrowserController> browser;
    // The controller's clock returns this fixed instant, so the photo made 90 days earlier falls
    // outside the last month and the one made a day earlier falls inside it, whatever day the test
    // runs.
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    QString albumId;
    QString oldPhoto, newPhoto, video;

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(sources));
        // The library lives beside the sources in the same temporary directory, so both go when
        // the fixture is destroyed.
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath("Library"));
        ASSERT_TRUE(library->createAlbum("Saturday Game", &albumId).success);
        // Creation order fixes the Camera Roll order checked below: old photo, new photo, then the
        // video, at indices 0, 1 and 2.
        oldPhoto = add("old.jpg", now.addDays(-90), albumId);
        newPhoto = add("new.jpg", now.addDays(-1));
        const QString movie = QDir(sources).filePath("goal.mp4");
        // A one-second movie, which is why the grid shows its overlay as " 0:01".
        ASSERT_TRUE(library_test::writeMovie(movie, "green", 1));
        ASSERT_TRUE(library->createAsset(movie, MediaType::Video, MediaTransferMode::Copy, albumId, &video).success);
        // The clock lambda reads the `now` member on each call, so the smart albums' cutoff
        // follows that field rather than a copy taken here.
        browser = std::make_unique<PhotosBrowserController>(
            PhotosBrowserController::Services{library.get(), [this] { return now; }});
    }
    // Writes a yellow photo stamped with `made`, copies it into the library (into `album` when one
    // is given) and returns the new asset id; it uses EXPECT rather than ASSERT because gtest's
    // ASSERT cannot be used in a function that returns a value.
    QString add(const QString& name, const QDateTime& made, const QString& album = {}) {
        const QString path = QDir(sources).filePath(name);
        EXPECT_TRUE(library_test::writePhoto(path, Qt::yellow, made));
        QString id;
        EXPECT_TRUE(library->createAsset(path, MediaType::Image, MediaTransferMode::Copy, album, &id).success);
        return id;
    }
    // Identifiers of the open collection in grid order, so expectations compare ids rather than
    // whole assets.
    QStringList shown() const {
        QStringList ids;
        for (const MediaAsset& a : browser->items()) ids.append(a.identifier);
        return ids;
    }
};
}  // namespace

TEST_F(BrowserFixture, ListsEveryItemTheSmartAlbumsAndTheLibraryAlbumsByTitle) {
    using Kind = PhotosBrowserController::Collection::Kind;
    // Section 0 holds only Camera Roll, section 1 the smart albums and section 2 the library
    // albums; sectionTitle is static, so section names do not depend on the library's contents.
    ASSERT_EQ(browser->collections(0).size(), 1u);
    EXPECT_EQ(browser->collections(0)[0].title, "Camera Roll");
    EXPECT_EQ(PhotosBrowserController::sectionTitle(0), "");
    EXPECT_EQ(PhotosBrowserController::sectionTitle(1), "Smart Albums");
    EXPECT_EQ(PhotosBrowserController::sectionTitle(2), "Albums");
    ASSERT_EQ(browser->collections(2).size(), 1u);
    EXPECT_EQ(browser->collections(2)[0].title, "Saturday Game");  // a title, never a path

    struct Case {
        const char* name;
        PhotosBrowserController::Collection collection;
        QStringList expected;
    };
    // Each expectation is a whole ordered list: Camera Roll sorts by age, while the album keeps
    // the order items were added to it, which puts the video after the old photo.
    const Case cases[] = {
        {"every item, oldest first", browser->collections(0)[0], {oldPhoto, newPhoto, video}},
        {"videos only", browser->collections(1)[0], {video}},
        {"added in the last month", browser->collections(1)[1], {newPhoto, video}},
        {"the album in its own order", browser->collections(2)[0], {oldPhoto, video}},
    };
    // The same browser reopens one collection after another, so this also checks that opening a
    // collection replaces the previous listing instead of adding to it.
    for (const Case& c : cases) {
        browser->openCollection(c.collection);
        EXPECT_EQ(shown(), c.expected) << c.name;
    }
    EXPECT_EQ(browser->collections(1)[0].kind, Kind::Videos);
    browser->openCollection(browser->collections(0)[0]);
    EXPECT_EQ(browser->overlayText(0), "");
    // Index 2 in Camera Roll is the one-second video; photos get no overlay text.
    EXPECT_EQ(browser->overlayText(2), " 0:01");
    EXPECT_TRUE(QFile::exists(browser->filePath(2)));
}

TEST_F(BrowserFixture, SelectModeSelectsInsteadOfOpening) {
    browser->openCollection(browser->collections(0)[0]);
    QSignalSpy opened(browser.get(), &PhotosBrowserController::openItem);
    // Outside select mode a tap emits openItem with the tapped index, here 1.
    browser->tapItem(1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 1);
    browser->handleSelectButtonItem();
    EXPECT_EQ(browser->selectButtonTitle(), "Cancel");
    EXPECT_FALSE(browser->trashEnabled());
    browser->tapItem(2);
    browser->tapItem(0);
    EXPECT_EQ(opened.count(), 1);
    // The selection keeps tap order, not grid order: item 2 then item 0 gives the video before
    // oldPhoto.
    EXPECT_EQ(browser->selectedIdentifiers(), (QStringList{video, oldPhoto}));
    EXPECT_TRUE(browser->trashEnabled());
    EXPECT_EQ(browser->deleteConfirmationText(), "Move these 2 items to the trash?");
    browser->tapItem(2);  // again: deselected
    EXPECT_EQ(browser->selectedIdentifiers(), QStringList{oldPhoto});
    // Leaving select mode clears whatever was still selected.
    browser->handleSelectButtonItem();
    EXPECT_TRUE(browser->selectedIdentifiers().isEmpty());
}

TEST_F(BrowserFixture, DeletingTheSelectionTrashesItsFilesAndTheGridFollows) {
    const QString data = QDir(dir.path()).filePath("data");
    // The trash is placed under XDG_DATA_HOME, so pointing it into the temporary directory keeps
    // the user's own trash untouched; the scope guard unsets it even when an ASSERT returns early.
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    browser->openCollection(browser->collections(0)[0]);
    const QString oldFile = browser->filePath(0);
    const QString videoFile = browser->filePath(2);
    browser->handleSelectButtonItem();
    browser->tapItem(0);
    browser->tapItem(2);
    QSignalSpy removedFiles(browser.get(), &PhotosBrowserController::filesRemoved);
    browser->handleTrashButtonItem();
    // Trashing finishes asynchronously; wait until the grid has shrunk to one item and the
    // selection is empty.
    ASSERT_TRUE(event_loop::runUntil([&] { return browser->items().size() == 1 && browser->selectedIdentifiers().isEmpty(); }));
    ASSERT_EQ(removedFiles.count(), 1);  // their thumbnails are to be forgotten
    // Both trashed paths arrive in one signal, in selection order.
    EXPECT_EQ(removedFiles.at(0).at(0).toStringList(), (QStringList{oldFile, videoFile}));
    EXPECT_EQ(shown(), QStringList{newPhoto});
    EXPECT_TRUE(browser->selectModeIsOn());
    EXPECT_FALSE(QFile::exists(oldFile));
    // The video lands in the Trash/files layout under the redirected data directory, and its asset
    // is gone from the library and from the album.
    EXPECT_TRUE(QFile::exists(QDir(data).filePath("Trash/files/" + QFileInfo(videoFile).fileName())));
    EXPECT_FALSE(library->fetchAsset(video));
    EXPECT_TRUE(library->fetchAlbum(albumId)->assetIdentifiers.isEmpty());

    // No trash to be had: the user hears which file, and the selection stays.
    QDir(data).removeRecursively();
    // A plain file where the data directory was means no Trash directory can be made there, so the
    // next trash attempt fails.
    QFile blocker(data);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSignalSpy failed(browser.get(), &PhotosBrowserController::failed);
    const QString newFile = browser->filePath(0);
    browser->tapItem(0);
    browser->handleTrashButtonItem();
    // The failure arrives as a signal carrying a title, then a message that must name the file
    // that could not be trashed.
    ASSERT_TRUE(event_loop::runUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.at(0).at(0).toString(), "Could Not Delete");
    EXPECT_TRUE(failed.at(0).at(1).toString().contains(QFileInfo(newFile).fileName())) << failed.at(0).at(1).toString().toStdString();
    // On failure nothing changes: the photo stays selected and on disk.
    EXPECT_EQ(browser->selectedIdentifiers(), QStringList{newPhoto});
    EXPECT_TRUE(QFile::exists(newFile));
}

TEST_F(BrowserFixture, AnItemPickedWhileTheTrashIsUnderWayStaysSelected) {
    const QString data = QDir(dir.path()).filePath("data");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    browser->openCollection(browser->collections(0)[0]);
    browser->handleSelectButtonItem();
    browser->tapItem(0);
    browser->tapItem(2);
    browser->handleTrashButtonItem();
    // Picked while the trash request is still outstanding; the grid still holds three items, so
    // index 1 is newPhoto.
    browser->tapItem(1);  // before the library has answered
    // The library's queue has done the trash and posted its answer; a marker
    // posted after that answer runs after it.
    bool trashed = false;
    library->async([&] { MainQueue::async([&] { trashed = true; }); });
    // Waiting on the marker rather than on the grid means the checks below run only after the
    // trash answer has been applied.
    ASSERT_TRUE(event_loop::runUntil([&] { return trashed; }));
    EXPECT_EQ(shown(), QStringList{newPhoto});
    // Applying the answer removes only the trashed items from the selection; newPhoto, picked
    // later, stays.
    EXPECT_EQ(browser->selectedIdentifiers(), QStringList{newPhoto});
}

TEST_F(BrowserFixture, ItemsAddedElsewhereAppearInTheOpenGrid) {
    browser->openCollection(browser->collections(2)[0]);
    QSignalSpy changed(browser.get(), &PhotosBrowserController::itemsChanged);
    // Added straight to the library, not through the browser, so the grid can learn of it only by
    // noticing that the library changed.
    const QString later = add("later.jpg", now, albumId);
    ASSERT_TRUE(event_loop::runUntil([&] { return changed.count() > 0; }));
    // Album order puts the new item after the existing ones.
    EXPECT_EQ(shown(), (QStringList{oldPhoto, video, later}));
}
