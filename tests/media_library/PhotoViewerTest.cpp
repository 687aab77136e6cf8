/*
 * Tests the photo viewer controller, its widget, the looks in PhotoFilters and the movie player
 * against real libraries in temporary folders. ViewerFixture makes an album holding one small
 * photo and a controller set on it while browsing that album; LargePhotoFixture adds camera-sized
 * JPEGs written once for the whole suite. Edits, reverts and trashing run asynchronously, so each
 * test starts one, waits with event_loop::runUntil for isEditing to clear or a signal count to
 * change, then checks the library, the files and the failed and assetGone signals. Trash tests
 * point XDG_DATA_HOME into the temporary folder; movie tests move time only through a manual
 * clock.
 */
#include "LibraryTestSupport.h"
#include "media_library/MoviePlayer.h"
#include "media_library/PhotoFilters.h"
#include "media_library/PhotoViewerController.h"
#include "media_library/PhotoViewerWidget.h"
#include "platform/MainQueue.h"
#include "support/EventLoopWait.h"
#include "support/FileSizeLimit.h"
#include "support/ImageFixtures.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Members are destroyed in reverse order, so the viewer, which holds the library's pointer, goes
// before the library.
struct ViewerFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MediaStore> library;
    std::unique_ptr<PhotoViewerController> viewer;
    QString albumId, photoId;

    void SetUp() override {
        library = std::make_unique<MediaStore>(QDir(dir.path()).filePath("Library"));
        ASSERT_TRUE(library->createAlbum("Team", &albumId).success);
        const QString photo = QDir(dir.path()).filePath("photo.jpg");
        ASSERT_TRUE(library_test::writePhoto(photo, QColor(120, 160, 200), QDateTime::currentDateTime()));
        ASSERT_TRUE(library->createAsset(photo, MediaType::Image, MediaTransferMode::Copy, albumId, &photoId).success);
        viewer = std::make_unique<PhotoViewerController>(PhotoViewerController::Services{library.get()});
        // Set with the album id, the viewer acts as browsing that album, which decides what trash
        // does.
        viewer->setAsset(*library->fetchAsset(photoId), albumId);
    }
    QStringList menuTitles() const {
        QStringList titles;
        for (const auto& item : viewer->editMenu()) titles.append(item.title);
        return titles;
    }
};
}  // namespace

TEST_F(ViewerFixture, FavouriteIsStoredInTheLibraryAndTheMenuFollows) {
    // Favourite first, then the two looks, in menu order.
    EXPECT_EQ(menuTitles(), (QStringList{"Favorite", "Sepia", "Chrome"}));
    viewer->toggleFavoriteState();
    // The toggle is stored in the background; the viewer's copy of the asset changes first, then
    // the library is read back.
    ASSERT_TRUE(event_loop::runUntil([&] { return viewer->asset().favorite; }));
    EXPECT_TRUE(library->fetchAsset(photoId)->favorite);
    EXPECT_EQ(menuTitles().first(), "Unfavorite");

    // A movie offers no photo looks; a file outside the library no edits at all.
    const QString movie = QDir(dir.path()).filePath("m.mp4");
    ASSERT_TRUE(library_test::writeMovie(movie, "red", 1));
    QString movieId;
    ASSERT_TRUE(library->createAsset(movie, MediaType::Video, MediaTransferMode::Copy, {}, &movieId).success);
    // A movie without an album: Favourite only.
    viewer->setAsset(*library->fetchAsset(movieId));
    EXPECT_EQ(menuTitles(), QStringList{"Favorite"});
    // setFile shows a file that is not a library item: no menu entries and no trash.
    viewer->setFile(movie, MediaType::Video);
    EXPECT_TRUE(menuTitles().isEmpty());
    EXPECT_FALSE(viewer->trashEnabled());
}

TEST_F(ViewerFixture, ALookIsSavedAsANewItemInTheSameAlbum) {
    // Any name other than the looks is refused, including path-like ones, and nothing is added to
    // the library.
    EXPECT_FALSE(viewer->applyFilterWithName("CIGaussianBlur"));  // only our own looks
    EXPECT_FALSE(viewer->applyFilterWithName("../../sepia"));
    EXPECT_EQ(library->fetchAssets().size(), 1u);

    ASSERT_TRUE(viewer->applyFilterWithName(PhotoFilters::kSepia));
    // A second look is refused while the first is still being saved.
    EXPECT_FALSE(viewer->applyFilterWithName(PhotoFilters::kChrome));  // one edit at a time
    ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
    ASSERT_EQ(library->fetchAssets().size(), 2u);
    const QString editedId = viewer->asset().identifier;
    EXPECT_NE(editedId, photoId);
    // The copy is appended after the original in the album.
    EXPECT_EQ(library->fetchAlbum(albumId)->assetIdentifiers, (QStringList{photoId, editedId}));
    const QImage edited(viewer->filePath());
    ASSERT_FALSE(edited.isNull());
    // The original is bluish, 120, 160 and 200; after sepia red must lead green, and green lead
    // blue.
    const QColor tone = edited.pixelColor(10, 10);
    // Sepia: warm, red above green above blue.
    EXPECT_GT(tone.red(), tone.green());
    EXPECT_GT(tone.green(), tone.blue());
    EXPECT_TRUE(QFileInfo(viewer->filePath()).fileName().endsWith(".jpg"));
    ASSERT_TRUE(library->fetchAsset(editedId)->adjustment);
    // The record holds the format, its version, the look's name and the original's identifier.
    EXPECT_EQ(*library->fetchAsset(editedId)->adjustment,
              (MediaAdjustment{"app.vardlo.photo-edit", "1.0", "CISepiaTone", photoId}));

    // Chrome on the sepia copy starts again from the original: no sepia left in it.
    ASSERT_TRUE(viewer->applyFilterWithName(PhotoFilters::kChrome));
    ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
    const MediaAsset chrome = viewer->asset();
    ASSERT_TRUE(chrome.adjustment);
    // The chrome copy points at the original, not at the sepia copy it was made from.
    EXPECT_EQ(chrome.adjustment->originalIdentifier, photoId);
    const QColor look = QImage(viewer->filePath()).pixelColor(10, 10);
    EXPECT_GT(look.blue(), look.red()) << look.name().toStdString();  // the original's blue stays on top
}

TEST_F(ViewerFixture, AStoredEditRecordIsCheckedBeforeItIsFollowed) {
    struct Case {
        const char* name;
        MediaAdjustment record;
        bool followed;
    } const cases[] = {
        {"ours", {"app.vardlo.photo-edit", "1.0", "CISepiaTone", photoId}, true},
        {"another format", {"com.example.edit", "1.0", "CISepiaTone", photoId}, false},
        {"another version", {"app.vardlo.photo-edit", "2.0", "CISepiaTone", photoId}, false},
        {"an unknown look", {"app.vardlo.photo-edit", "1.0", "CIGaussianBlur", photoId}, false},
        {"not an identifier", {"app.vardlo.photo-edit", "1.0", "CISepiaTone", "../../etc/passwd"}, false},
    };
    // isOwnAdjustment is static: only the first record, with the expected format, version 1.0, a
    // known look and an identifier-shaped original, is followed.
    for (const Case& c : cases) EXPECT_EQ(PhotoViewerController::isOwnAdjustment(c.record), c.followed) << c.name;
}

namespace {
// Camera-sized photos, made once for the suite: past Qt's own decoding limit
// (128 MB, about 33 megapixels) and on either side of the looks' 48.
struct LargePhotoFixture : ViewerFixture {
    // 7300 x 5480 is 40,004,000 pixels, 160 MB at four bytes each, over Qt's limit but under 48
    // megapixels; 8200 x 6100 is 50,020,000, over both.
    static constexpr QSize k40Megapixels{7300, 5480};
    static constexpr QSize k50Megapixels{8200, 6100};
    static inline const QColor kColour{120, 160, 200};
    // Static, so the three files are written once in SetUpTestSuite and shared by every test until
    // TearDownTestSuite removes them.
    static inline std::unique_ptr<QTemporaryDir> photos;

    static QString photo(const QString& name) { return QDir(photos->path()).filePath(name); }
    static void SetUpTestSuite() {
        photos = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(ImageFixtures::writeSolidJpeg(photo("40mp.jpg"), k40Megapixels, kColour));
        ASSERT_TRUE(ImageFixtures::writeSolidJpeg(photo("50mp.jpg"), k50Megapixels, kColour));
        // Stored lying down, red half on the left; EXIF turns it a quarter clockwise.
        const QImage lying = ImageFixtures::halves(400, 200, Qt::red, Qt::blue);
        ASSERT_TRUE(ImageFixtures::write(photo("turned.jpg"), ImageFixtures::jpegWithExifOrientation(lying, 6)));
    }
    static void TearDownTestSuite() { photos.reset(); }

    // Adds a photo file to the album and shows it; the small photo of the fixture for an empty name.
    void show(const QString& name) {
        // An empty name keeps the fixture's own small photo.
        QString id = photoId;
        if (!name.isEmpty()) {
            ASSERT_TRUE(
                library->createAsset(photo(name), MediaType::Image, MediaTransferMode::Copy, albumId, &id).success);
        }
        viewer->setAsset(*library->fetchAsset(id), albumId);
    }
};
}  // namespace

TEST_F(LargePhotoFixture, EveryPhotoIsShownUprightAndFittedIntoTheScreen) {
    const QSize screen(1920, 1080);
    struct Case {
        const char* name;
        QString file;
        QSize screen;
        QSize shown;
    } const cases[] = {
        {"a small photo at its own size", "", screen, {64, 48}},
        {"40 megapixels", "40mp.jpg", screen, k40Megapixels.scaled(screen, Qt::KeepAspectRatio)},
        {"50 megapixels", "50mp.jpg", screen, k50Megapixels.scaled(screen, Qt::KeepAspectRatio)},
        {"40 megapixels on an upright screen", "40mp.jpg", screen.transposed(),
         k40Megapixels.scaled(screen.transposed(), Qt::KeepAspectRatio)},
        {"turned by its EXIF orientation", "turned.jpg", {100, 100}, {50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.file);
        const Result<QImage> shown = viewer->staticImage(c.screen);
        ASSERT_TRUE(shown) << shown.errorText().toStdString();
        const QImage& image = shown.value();
        EXPECT_EQ(image.size(), c.shown);
        // After the quarter turn the red half lies on top: (25, 10) is near the top, (25, 90) near
        // the bottom.
        if (c.file == "turned.jpg") {  // the left (red) half on top
            EXPECT_TRUE(library_test::near(image.pixelColor(25, 10), Qt::red))
                << image.pixelColor(25, 10).name().toStdString();
            EXPECT_TRUE(library_test::near(image.pixelColor(25, 90), Qt::blue));
        } else {
            EXPECT_TRUE(library_test::near(image.pixelColor(image.width() / 2, image.height() / 2), kColour));
        }
    }
}

TEST_F(LargePhotoFixture, TheViewerScreenShowsA40MegapixelPhotoNotABlankScreen) {
    show("40mp.jpg");
    // The widget draws from the controller; a photo past Qt's decoding limit must still fill the
    // centre with its colour.
    PhotoViewerWidget screen(*viewer);
    screen.resize(640, 480);
    const QImage drawn = screen.grab().toImage();
    const QColor centre = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    EXPECT_TRUE(library_test::near(centre, kColour)) << centre.name().toStdString();
}

TEST_F(LargePhotoFixture, ALookOnA40MegapixelPhotoIsSavedAtFullSizeOrNotAtAll) {
    show("40mp.jpg");
    const QString original = viewer->asset().identifier;
    QSignalSpy failed(viewer.get(), &PhotoViewerController::failed);
    ASSERT_TRUE(viewer->applyFilterWithName(PhotoFilters::kSepia));
    ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
    // On failure the message, the signal's second argument, is printed.
    ASSERT_EQ(failed.count(), 0) << failed.first().at(1).toString().toStdString();
    const MediaAsset edited = viewer->asset();
    EXPECT_NE(edited.identifier, original);
    EXPECT_TRUE(library->fetchAlbum(albumId)->assetIdentifiers.contains(edited.identifier));
    QImageReader saved(viewer->filePath());
    // QImageReader reads the size from the header without decoding; the colour check then decodes
    // at a hundredth, 73 x 54, to stay cheap.
    EXPECT_EQ(saved.size(), k40Megapixels);  // from the header: nothing shrank
    saved.setScaledSize(k40Megapixels / 100);
    const QColor tone = saved.read().pixelColor(10, 10);
    EXPECT_GT(tone.red(), tone.green());  // sepia
    EXPECT_GT(tone.green(), tone.blue());

    // The same look again (it starts from the original) on a disk that fills
    // just before the photo's last bytes: nothing of it reaches the library.
    const size_t items = library->fetchAssets().size();
    const qint64 whole = QFileInfo(viewer->filePath()).size();
    failed.clear();
    {
        // The limit ends with the block, before the checks, so later writes are unaffected.
        FileSizeLimit full(whole - 100);
        ASSERT_TRUE(full.active());
        ASSERT_TRUE(viewer->applyFilterWithName(PhotoFilters::kSepia));
        ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
    }
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.first().at(1).toString().contains("could not be written"))
        << failed.first().at(1).toString().toStdString();
    EXPECT_EQ(library->fetchAssets().size(), items);
    // The viewer stays on the copy it showed before the failed save.
    EXPECT_EQ(viewer->asset().identifier, edited.identifier);
}

TEST_F(LargePhotoFixture, ALookOnAPhotoOverTheLimitIsRefusedWithAMessageAndTheViewerStillShowsIt) {
    show("50mp.jpg");
    const MediaAsset shown = viewer->asset();
    const size_t items = library->fetchAssets().size();
    QSignalSpy failed(viewer.get(), &PhotoViewerController::failed);
    ASSERT_TRUE(viewer->applyFilterWithName(PhotoFilters::kChrome));
    ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
    ASSERT_EQ(failed.count(), 1);
    // The failed signal carries a title first and the message second.
    EXPECT_EQ(failed.first().at(0).toString(), "Could Not Edit");
    const QString message = failed.first().at(1).toString();
    EXPECT_TRUE(message.contains(QFileInfo(viewer->filePath()).fileName())) << message.toStdString();
    EXPECT_TRUE(message.contains("too large")) << message.toStdString();
    // The megapixels are rounded: 50,020,000 pixels show as 50.
    EXPECT_TRUE(message.contains("8200 x 6100 pixels (50 megapixels)")) << message.toStdString();
    EXPECT_TRUE(message.contains("at most 48 megapixels")) << message.toStdString();
    EXPECT_EQ(library->fetchAssets().size(), items);
    EXPECT_EQ(viewer->asset().identifier, shown.identifier);
    // The photo is still shown fitted after the refusal.
    EXPECT_TRUE(viewer->staticImage({1920, 1080}));
}

TEST(PhotoFiltersTest, TheLooksChangeColoursAsNamedAndUnknownNamesDoNothing) {
    QImage grey(4, 4, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    const QColor sepia = PhotoFilters::apply(PhotoFilters::kSepia, grey).pixelColor(1, 1);
    // Mid grey 128 turns to about 173, 154, 120, within 3 per channel.
    EXPECT_TRUE(library_test::near(sepia, QColor(173, 154, 120), 3)) << sepia.name().toStdString();
    QImage colour(4, 4, QImage::Format_RGB32);
    colour.fill(QColor(180, 90, 60));
    const QColor chrome = PhotoFilters::apply(PhotoFilters::kChrome, colour).pixelColor(1, 1);
    // More saturated: the spread between the channels grows.
    EXPECT_GT(chrome.red() - chrome.blue(), 180 - 60);
    // An unknown name returns a null image; the empty name is not known either.
    EXPECT_TRUE(PhotoFilters::apply("CIVignette", colour).isNull());
    EXPECT_FALSE(PhotoFilters::isKnown(""));
}

TEST_F(ViewerFixture, TrashInAnAlbumLeavesTheAlbumElsewhereTheLibrary) {
    const QString data = QDir(dir.path()).filePath("data");
    // The desktop trash lands under data/Trash; the guard unsets the variable even when an ASSERT
    // returns early.
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    QSignalSpy gone(viewer.get(), &PhotoViewerController::assetGone);
    // Browsing the album: the photo leaves it and stays in the library.
    EXPECT_FALSE(viewer->trashNeedsConfirmation());
    EXPECT_EQ(viewer->trashTitle(), "Remove from Album");
    viewer->handleTrashButtonItem();
    // Once the library's queue has posted its answer, a marker posted after it
    // runs after it: the photo has left exactly once, though heard twice.
    bool answered = false;
    // The marker is queued behind the library's work and posts to the GUI thread after its answer,
    // so once it runs every answer has arrived.
    library->async([&] { MainQueue::async([&] { answered = true; }); });
    ASSERT_TRUE(event_loop::runUntil([&] { return answered; }));
    EXPECT_EQ(gone.count(), 1);
    EXPECT_TRUE(library->fetchAlbum(albumId)->assetIdentifiers.isEmpty());
    ASSERT_TRUE(library->fetchAsset(photoId));
    // Only the album changed: the item and its file remain.
    EXPECT_TRUE(QFile::exists(viewer->filePath()));

    // Browsing everything: it goes to the trash, after the user is asked.
    gone.clear();
    viewer->setAsset(*library->fetchAsset(photoId));
    EXPECT_TRUE(viewer->trashNeedsConfirmation());
    EXPECT_EQ(viewer->trashTitle(), "Delete");
    const QString file = viewer->filePath();
    viewer->handleTrashButtonItem();
    ASSERT_TRUE(event_loop::runUntil([&] { return gone.count() >= 1; }));
    EXPECT_FALSE(QFile::exists(file));
    // The trashed file sits in Trash/files under its own name, the desktop trash layout.
    EXPECT_TRUE(QFile::exists(QDir(data).filePath("Trash/files/" + QFileInfo(file).fileName())));
    EXPECT_FALSE(library->fetchAsset(photoId));
}

// Revert on an edited copy: the original comes back in its place and the copy goes
// to the desktop's trash, in the album being browsed and in the whole library.
TEST_F(ViewerFixture, RevertPutsTheOriginalBackAndTrashesTheEditedCopy) {
    const QString data = QDir(dir.path()).filePath("data");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    EXPECT_FALSE(menuTitles().contains("Revert")) << "an unedited photo has nothing to revert";
    EXPECT_FALSE(viewer->revertToOriginal());

    struct Case {
        const char* name;
        bool inAlbum;
    } const cases[] = {{"browsing the album", true}, {"browsing the whole library", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same steps run once browsing the album and once with no album.
        viewer->setAsset(*library->fetchAsset(photoId), c.inAlbum ? albumId : QString());
        ASSERT_TRUE(viewer->applyFilterWithName(PhotoFilters::kSepia));
        ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
        const QString editedId = viewer->asset().identifier;
        const QString editedFile = viewer->filePath();
        ASSERT_NE(editedId, photoId);
        EXPECT_EQ(menuTitles(), (QStringList{"Favorite", "Sepia", "Chrome", "Revert"}));

        QSignalSpy gone(viewer.get(), &PhotoViewerController::assetGone);
        QSignalSpy failed(viewer.get(), &PhotoViewerController::failed);
        viewer->perform(PhotoViewerController::Action::Revert);
        ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(failed.count(), 0);
        EXPECT_EQ(gone.count(), 0) << "the viewer stays open on the original";
        EXPECT_EQ(viewer->asset().identifier, photoId);
        // The viewer shows the original's file as the library locates it.
        EXPECT_EQ(viewer->filePath(), library->filePath(*library->fetchAsset(photoId)));
        EXPECT_FALSE(menuTitles().contains("Revert"));
        EXPECT_FALSE(library->fetchAsset(editedId));
        // Either way the album ends with the original alone.
        EXPECT_EQ(library->fetchAlbum(albumId)->assetIdentifiers, QStringList{photoId});
        EXPECT_FALSE(QFile::exists(editedFile));
        EXPECT_TRUE(QFile::exists(QDir(data).filePath("Trash/files/" + QFileInfo(editedFile).fileName())))
            << "the edited copy is in the trash, not deleted";
        EXPECT_TRUE(library->fetchAsset(photoId));
    }

    // The original taken out of the album meanwhile comes back into it.
    viewer->setAsset(*library->fetchAsset(photoId), albumId);
    ASSERT_TRUE(viewer->applyFilterWithName(PhotoFilters::kChrome));
    ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
    const QString editedId = viewer->asset().identifier;
    MediaStoreChangeRequest leave;
    // The original leaves the album after the copy is made, so revert must add it back.
    leave.removeAssets(albumId, {photoId});
    ASSERT_TRUE(library->performChanges(leave).success);
    ASSERT_TRUE(viewer->revertToOriginal());
    ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
    EXPECT_EQ(viewer->asset().identifier, photoId);
    EXPECT_EQ(library->fetchAlbum(albumId)->assetIdentifiers, QStringList{photoId});
    EXPECT_FALSE(library->fetchAsset(editedId));
}

// A copy that cannot go to the trash is not deleted either: both items stay and the
// user is told why.
TEST_F(ViewerFixture, ARevertWhoseCopyCannotGoToTheTrashKeepsBothAndSaysWhy) {
    const QString data = QDir(dir.path()).filePath("data");
    // A file where the trash folder would be: no trash can be made.
    ASSERT_TRUE(QDir().mkpath(data));
    // A plain file named Trash where the folder would go makes every move to the trash fail.
    QFile blocker(QDir(data).filePath("Trash"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });

    ASSERT_TRUE(viewer->applyFilterWithName(PhotoFilters::kSepia));
    ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
    const QString editedId = viewer->asset().identifier;
    const QString editedFile = viewer->filePath();
    QSignalSpy failed(viewer.get(), &PhotoViewerController::failed);
    ASSERT_TRUE(viewer->revertToOriginal());
    ASSERT_TRUE(event_loop::runUntil([&] { return !viewer->isEditing(); }));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().at(0).toString(), "Could Not Revert");
    EXPECT_FALSE(failed.first().at(1).toString().isEmpty());
    EXPECT_EQ(viewer->asset().identifier, editedId) << "the copy is still shown";
    EXPECT_TRUE(QFile::exists(editedFile));
    EXPECT_TRUE(library->fetchAsset(editedId));
    // Both stay in the album, original first.
    EXPECT_EQ(library->fetchAlbum(albumId)->assetIdentifiers, (QStringList{photoId, editedId}));
}

TEST(MoviePlayerTest, PositionFollowsTheClockAndThePictureFollowsThePosition) {
    QTemporaryDir dir;
    const QString movie = QDir(dir.path()).filePath("red-blue.mp4");
    ASSERT_TRUE(library_test::writeRedThenBlueMovie(movie));
    // Time moves only when the scheduler advances the clock, so positions are exact and
    // independent of machine speed.
    ManualClock clock;
    ManualScheduler scheduler(clock);
    MoviePlayer player(scheduler);
    const Result<> opened = player.open(movie);
    ASSERT_TRUE(opened) << opened.errorText().toStdString();
    EXPECT_NEAR(player.duration(), 2.0, 0.1);
    ASSERT_TRUE(event_loop::runUntil([&] { return !player.frame().isNull(); }));
    // The movie starts red and later turns blue.
    EXPECT_TRUE(library_test::near(player.frame().pixelColor(80, 45), Qt::red));

    // Nothing moves until play, however much time passes.
    scheduler.advance(0.5);
    EXPECT_EQ(player.position(), 0);

    player.play();
    // 45 ticks make 1.5 s, as the position check below expects, so each tick is a thirtieth of a
    // second.
    for (int i = 0; i < 45; ++i) {  // 1.5 s of ticks, each frame's decoding awaited
        scheduler.advance(MoviePlayer::kTick);
        // Waits briefly for the decoded frame to catch up within 50 ms of the position; the result
        // is not asserted.
        event_loop::runUntil([&] { return player.frameTime() >= player.position() - 0.05; }, 10);
    }
    EXPECT_NEAR(player.position(), 1.5, 0.05);
    ASSERT_TRUE(event_loop::runUntil([&] { return player.frameTime() > 1.3; }));
    EXPECT_TRUE(library_test::near(player.frame().pixelColor(80, 45), Qt::blue)) << player.frame().pixelColor(80, 45).name().toStdString();

    // Back to the red part with the slider.
    player.pause();
    player.seek(0.4);
    // After the seek the shown frame must come from near 0.4 s, in the red part.
    ASSERT_TRUE(event_loop::runUntil([&] { return player.frameTime() >= 0.3 && player.frameTime() <= 0.45; }));
    EXPECT_TRUE(library_test::near(player.frame().pixelColor(80, 45), Qt::red));

    // Played to its end, it stops there.
    QSignalSpy finished(&player, &MoviePlayer::finished);
    player.play();
    // At most 60 ticks, two seconds, more than the rest of the movie needs; the loop stops as soon
    // as playback does.
    for (int i = 0; i < 60 && player.isPlaying(); ++i) scheduler.advance(MoviePlayer::kTick);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(player.isPlaying());
    // The position stops exactly at the duration, not past it.
    EXPECT_NEAR(player.position(), player.duration(), 1e-9);
}

TEST(MoviePlayerTest, SoundGoesOutAsTheClockMovesAndOnlyWhilePlaying) {
    QTemporaryDir dir;
    const QString movie = QDir(dir.path()).filePath("tone.mp4");
    ASSERT_TRUE(library_test::writeMovie(movie, "gray", 3));
    ManualClock clock;
    ManualScheduler scheduler(clock);
    auto output = std::make_unique<NullSoundOutput>(clock);
    // The raw pointer is kept before ownership moves into the player, to read the output's
    // counters.
    NullSoundOutput* sound = output.get();
    MoviePlayer player(scheduler, std::move(output));
    const Result<> opened = player.open(movie);
    ASSERT_TRUE(opened) << opened.errorText().toStdString();
    ASSERT_TRUE(player.hasSound());
    scheduler.advance(1);
    EXPECT_EQ(sound->bytesWritten(), 0);  // not playing: silent

    player.play();
    for (int i = 0; i < 30; ++i) {  // one second of ticks, each one's decoding awaited
        scheduler.advance(MoviePlayer::kTick);
        // Waits until the output's buffer is full, so its byte count reflects the clock.
        event_loop::runUntil([&] { return sound->bytesFree() == 0; }, 10);
    }
    // Bytes divided by the output's rate give seconds of sound.
    const double seconds = static_cast<double>(sound->bytesWritten()) / SoundOutput::kBytesPerSecond;
    // A second, plus what an output holds ahead of the clock.
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 1.4);
    player.pause();
    const qint64 paused = sound->bytesWritten();
    // A second passes while paused; the byte count must not move.
    scheduler.advance(1);
    QApplication::processEvents();
    EXPECT_EQ(sound->bytesWritten(), paused);
}
