/*
 * Tests CustomPhotoAlbum saving into, and loading from, a MediaStore kept in a temporary folder.
 * AlbumFixture::save starts saveObject with callbacks that fill a shared promise. It then queues a
 * marker task on the library and waits for it, and reads the promise without blocking, so a
 * missing result means neither callback came. The tests check each stored asset's kind, file
 * format and size, and which album it joins by exact title. They also check that failed sources
 * report an error and leave nothing, and that loading skips movies and damaged images.
 */
#include "app/CustomPhotoAlbum.h"
#include "platform/MediaStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

namespace {
using namespace std::chrono_literals;

// The one report of a save, taken from the library's queue.
struct Outcome {
    // For a single report exactly one of the two is set: saved on success, error on failure.
    std::optional<CustomPhotoAlbum::Saved> saved;
    std::optional<MediaError> error;
};

struct AlbumFixture : ::testing::Test {
    QTemporaryDir dir;
    MediaStore library{dir.filePath("Library")};

    // Saves and waits for the report; none when neither callback came.
    std::optional<Outcome> save(CustomPhotoAlbum::SaveObject object, uint64_t type, const QString& album) {
        // The promise is shared because the callbacks may be kept past this call. A second
        // set_value would throw std::future_error, so a save that reported twice would surface as
        // an exception.
        auto promise = std::make_shared<std::promise<Outcome>>();
        CustomPhotoAlbum::saveObject(
            library, std::move(object), type, album,
            [promise](const CustomPhotoAlbum::Saved& saved) { promise->set_value({saved, std::nullopt}); },
            [promise](const MediaError& error) { promise->set_value({std::nullopt, error}); });
        // Whatever the save queued has run once a later task runs.
        std::promise<void> drained;
        // This relies on the library's queue running tasks in the order they were queued. When the
        // marker has run, so has whatever the save queued before it.
        library.async([&drained] { drained.set_value(); });
        drained.get_future().wait();
        std::future<Outcome> reported = promise->get_future();
        // A zero wait only checks readiness. A save that never called back gives nullopt instead
        // of blocking the test.
        if (reported.wait_for(0s) != std::future_status::ready) return std::nullopt;
        return reported.get();
    }
    // This collects identifiers from every album with this exact title. An extra album sharing the
    // title would therefore show up as extra or missing members.
    QStringList membersOf(const QString& title) const {
        QStringList members;
        for (const MediaAlbum& album : library.fetchAlbumsWithTitle(title)) members << album.assetIdentifiers;
        return members;
    }
    // Returns an empty string if the file cannot be opened. The QFile closes, and so flushes, the
    // file when it goes out of scope after the path is taken.
    QString writeFile(const QString& name, const QByteArray& bytes) const {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(bytes);
        return file.fileName();
    }
};

// The image is one solid colour, so a pixel checked anywhere must carry that colour.
QImage picture(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST_F(AlbumFixture, AnImageLandsInItsAlbumAsAJpegOfItsSize) {
    // A temporary folder of its own: tests running beside this one make theirs.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    ASSERT_TRUE(QDir(dir.path()).mkpath("tmp"));
    // On Unix QDir::tempPath follows TMPDIR, which the next check confirms before the test relies
    // on it.
    qputenv("TMPDIR", dir.filePath("tmp").toUtf8());
    const auto restore = qScopeGuard([oldTmp] {
        // A variable that was unset beforehand is unset again, rather than left set to an empty
        // value.
        if (oldTmp.isEmpty()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", oldTmp);
    });
    ASSERT_EQ(QDir::tempPath(), dir.filePath("tmp"));
    // A QImage with kind 1 is expected to be stored as an Image asset.
    const auto outcome = save(picture({320, 180}, Qt::red), 1, "Match Photos");
    ASSERT_TRUE(outcome && outcome->saved) << (outcome && outcome->error ? outcome->error->description.toStdString() : "");
    const CustomPhotoAlbum::Saved& saved = *outcome->saved;
    EXPECT_EQ(saved.asset.mediaType, MediaType::Image);
    EXPECT_EQ(membersOf("Match Photos"), QStringList{saved.asset.identifier});
    const QString file = library.filePath(saved.asset);
    EXPECT_EQ(saved.url, QUrl::fromLocalFile(file));
    // The file is expected to be a JPEG even though the source was an in-memory ARGB32 image.
    EXPECT_EQ(QImageReader(file).format(), "jpeg");
    const QImage back(file);
    EXPECT_EQ(back.size(), QSize(320, 180));
    // Red above 200, not exactly 255, leaves room for JPEG loss.
    EXPECT_GT(qRed(back.pixel(100, 100)), 200);
    // The temporary JPEG went to the library; none is left behind.
    EXPECT_TRUE(QDir::temp().entryList({"vardlo-photo-*"}).isEmpty());
}

TEST_F(AlbumFixture, AMovieReportsTheLibrarysCopyNotTheFilePassedIn) {
    const QString movie = writeFile("clip.mp4", QByteArray(4096, 'm'));
    // A file URL with kind 4 saves a movie. The reported url must be the library's copy, and the
    // original must still exist.
    const auto outcome = save(QUrl::fromLocalFile(movie), 4, "Highlights");
    ASSERT_TRUE(outcome && outcome->saved);
    EXPECT_NE(outcome->saved->url, QUrl::fromLocalFile(movie));
    EXPECT_EQ(outcome->saved->url, QUrl::fromLocalFile(library.filePath(outcome->saved->asset)));
    EXPECT_TRUE(QFileInfo::exists(movie)) << "a movie file is copied, not taken";
    // Any kind number past the known ones saves a movie too.
    const auto other = save(QUrl::fromLocalFile(movie), 9, "Highlights");
    ASSERT_TRUE(other && other->saved);
    // Kind 9 is past the known kinds and still gives a Video asset.
    EXPECT_EQ(other->saved->asset.mediaType, MediaType::Video);
}

TEST_F(AlbumFixture, AlbumsAreChosenByTheirExactTitle) {
    QString first, second;
    ASSERT_TRUE(library.createAlbum("Photos", &first).success);
    ASSERT_TRUE(library.createAlbum("Photos", &second).success);
    const auto same = save(picture({16, 16}, Qt::blue), 1, "Photos");
    ASSERT_TRUE(same && same->saved);
    // With two albums sharing the title, the photo goes into the first one created, and the second
    // stays empty.
    EXPECT_EQ(library.fetchAlbum(first)->assetIdentifiers, QStringList{same->saved->asset.identifier});
    EXPECT_TRUE(library.fetchAlbum(second)->assetIdentifiers.isEmpty());
    EXPECT_EQ(library.fetchAlbums().size(), 2u) << "no further album with that title";

    // "photos" differs only in case, so it counts as a new title and makes a third album.
    const auto otherCase = save(picture({16, 16}, Qt::blue), 1, "photos");
    ASSERT_TRUE(otherCase && otherCase->saved);
    EXPECT_EQ(library.fetchAlbums().size(), 3u);
    EXPECT_EQ(membersOf("photos"), QStringList{otherCase->saved->asset.identifier});
}

// An emptied album setting names no album: the photo is kept in the library
// and no album without a name (a blank row in the list of albums) is made.
TEST_F(AlbumFixture, ATitleOfNothingButWhiteSpaceKeepsThePhotoOutOfAlbums) {
    // Empty, blank and tab-only titles must each save the asset with no album at all.
    for (const char* title : {"", "   ", "\t"}) {
        SCOPED_TRACE(std::string("\"") + title + "\"");
        const auto outcome = save(picture({16, 16}, Qt::green), 1, QString::fromLatin1(title));
        ASSERT_TRUE(outcome && outcome->saved) << (outcome && outcome->error ? outcome->error->description.toStdString() : "");
        EXPECT_TRUE(library.fetchAsset(outcome->saved->asset.identifier));
        EXPECT_TRUE(QFileInfo::exists(library.filePath(outcome->saved->asset)));
        EXPECT_TRUE(library.fetchAlbums().empty());
    }
}

// This describes one failing save: the source to save, the kind number passed with it, and the
// error code expected.
struct FailureCase {
    const char* name;
    CustomPhotoAlbum::SaveObject object;
    uint64_t type;
    MediaErrorCode code;
};

TEST_F(AlbumFixture, WhatCannotBeSavedFailsWithTheReasonAndLeavesNoAsset) {
    const QString text = writeFile("notes.txt", "not a picture");
    // The cases cover unreadable bytes, an empty image, a non-image file, a missing movie, a web
    // URL and an in-memory image passed with a file kind. Each is expected to fail with
    // SourceUnreadable.
    const FailureCase cases[] = {
        {"bytes that are no image", QByteArray("GIF89a but not really"), 3, MediaErrorCode::SourceUnreadable},
        {"an empty picture", QImage(), 1, MediaErrorCode::SourceUnreadable},
        {"an image file that is not an image", QUrl::fromLocalFile(text), 2, MediaErrorCode::SourceUnreadable},
        {"a movie that is not there", QUrl::fromLocalFile(dir.filePath("gone.mp4")), 4, MediaErrorCode::SourceUnreadable},
        {"a web address for a movie", QUrl("https://127.0.0.1/clip.mp4"), 4, MediaErrorCode::SourceUnreadable},
        {"an image where a file is expected", picture({8, 8}, Qt::red), 2, MediaErrorCode::SourceUnreadable},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = save(c.object, c.type, "Photos");
        // A failure must still reach the error callback; otherwise save returns nullopt and this
        // assertion stops the case.
        ASSERT_TRUE(outcome) << "a failed save still reports";
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->code, c.code);
        EXPECT_FALSE(outcome->error->description.isEmpty());
    }
    // After all six failures the library holds no asset and no album.
    EXPECT_TRUE(library.fetchAssets().empty());
    EXPECT_TRUE(library.fetchAlbums().empty()) << "no album is made for a failed asset";
}

TEST_F(AlbumFixture, ImageBytesKeepTheirOwnEncoding) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture({24, 12}, Qt::green).save(&buffer, "PNG"));
    // PNG bytes given with kind 3 are expected to be stored as PNG, not re-encoded as JPEG.
    const auto outcome = save(png, 3, "Photos");
    ASSERT_TRUE(outcome && outcome->saved);
    const QString file = library.filePath(outcome->saved->asset);
    EXPECT_EQ(QImageReader(file).format(), "png");
    EXPECT_EQ(QImage(file).size(), QSize(24, 12));
}

TEST(CustomPhotoAlbumAccess, ALibraryThatCannotBeWrittenSavesNothing) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Library is placed under a regular file, so its folder can never be created.
    MediaStore library(dir.filePath("blocked/Library"));
    // Not asked yet: the save goes ahead and its change is refused, with the error.
    ASSERT_TRUE(CustomPhotoAlbum::canAccessPhotoAlbum(library));
    std::promise<QString> failed;
    CustomPhotoAlbum::saveImage(library, picture({8, 8}, Qt::red), "Photos", [](const CustomPhotoAlbum::Saved&) {},
                                [&failed](const MediaError& e) { failed.set_value(e.description); });
    auto reported = failed.get_future();
    // The 20 s bound makes a report that never comes fail the test instead of hanging it.
    ASSERT_EQ(reported.wait_for(20s), std::future_status::ready);
    EXPECT_FALSE(reported.get().isEmpty());
    EXPECT_TRUE(library.fetchAlbums().empty());

    // Once refused, a save calls nothing at all.
    ASSERT_FALSE(CustomPhotoAlbum::canAccessPhotoAlbum(library));
    bool called = false;
    CustomPhotoAlbum::saveImage(
        library, picture({8, 8}, Qt::red), "Photos", [&](const CustomPhotoAlbum::Saved&) { called = true; },
        [&](const MediaError&) { called = true; });
    // A marker task on the queue makes sure any callback the refused save might have queued has
    // run before called is checked.
    std::promise<void> drained;
    library.async([&drained] { drained.set_value(); });
    drained.get_future().wait();
    EXPECT_FALSE(called);
}

TEST_F(AlbumFixture, AnAlbumsImagesLoadOldestFirstAndUnreadableOnesAreReported) {
    // Two images, red then green, and then a movie are saved into one album.
    for (QColor colour : {QColor(Qt::red), QColor(Qt::green)}) ASSERT_TRUE(save(picture({10, 10}, colour), 1, "Photos"));
    const QString movie = writeFile("clip.mp4", QByteArray(100, 'm'));
    ASSERT_TRUE(save(QUrl::fromLocalFile(movie), 4, "Photos"));

    const auto load = [this](const QString& title) {
        std::promise<std::pair<QList<QImage>, std::optional<MediaError>>> done;
        CustomPhotoAlbum::loadImagesFromAlbum(library, title, [&done](const QList<QImage>& images, const std::optional<MediaError>& e) {
            done.set_value({images, e});
        });
        auto f = done.get_future();
        EXPECT_EQ(f.wait_for(20s), std::future_status::ready);
        return f.get();
    };
    auto [images, error] = load("Photos");
    EXPECT_FALSE(error);
    ASSERT_EQ(images.size(), 2) << "the movie is not an image";
    // Red first and green second shows the images load oldest first.
    EXPECT_GT(qRed(images[0].pixel(5, 5)), 200);
    EXPECT_GT(qGreen(images[1].pixel(5, 5)), 200);

    // A damaged picture is left out and said; the load still completes.
    const auto members = library.fetchAssetsInAlbum(library.fetchAlbumsWithTitle("Photos").front().identifier);
    // One of the album's files is overwritten with text so that it no longer decodes.
    QFile damaged(library.filePath(members.front()));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("broken");
    damaged.close();
    std::tie(images, error) = load("Photos");
    // The damaged image is left out, one image still loads, and an error is reported with it.
    EXPECT_EQ(images.size(), 1);
    ASSERT_TRUE(error);

    std::tie(images, error) = load("No Such Album");
    EXPECT_TRUE(images.isEmpty());
    ASSERT_TRUE(error);
    // An unknown title gives NotFound and no images.
    EXPECT_EQ(error->code, MediaErrorCode::NotFound);
}
}  // namespace
