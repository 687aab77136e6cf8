#include "LibraryTestSupport.h"
#include "media_library/LibraryGridModel.h"
#include "media_library/LibraryGridView.h"
#include "media_library/RecoveredVideosController.h"
#include "media_library/ThumbnailCache.h"
#include "platform/FilesBeingWritten.h"
#include "support/EventLoopWait.h"
#include "support/LogLines.h"
#include "support/BadMovieFiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// Counts the cache's readings of a file, reading it for real.
struct CountingReader {
    std::atomic<int> reads{0};
    ThumbnailCache::Reader reader() {
        return [this](const ThumbnailCache::Source& source, int side) {
            ++reads;
            return ThumbnailCache::readPicture(source, side);
        };
    }
};

using bad_movies::BadFile;
using bad_movies::writeBytes;

}  // namespace

TEST(ThumbnailCacheTest, MakesSquareThumbnailsOffTheGuiThreadOnceAndKeepsThem) {
    QTemporaryDir dir;
    const QString movie = QDir(dir.path()).filePath("clip.mov");
    const QString photo = QDir(dir.path()).filePath("wide.jpg");
    ASSERT_TRUE(library_test::writeMovie(movie, "red", 1));
    ASSERT_TRUE(library_test::writePhoto(photo, Qt::blue, QDateTime::currentDateTime(), {400, 100}));

    ThumbnailCache cache(50);
    QSignalSpy ready(&cache, &ThumbnailCache::ready);
    const ThumbnailCache::Source movieSource{movie, movie, MediaType::Video,
                                             RecoveredVideosController::thumbnailAtVideoPath(movie)};
    const ThumbnailCache::Source photoSource{photo, photo, MediaType::Image, {}};
    EXPECT_TRUE(cache.thumbnail(movieSource).isNull());  // made later, never on the caller's thread
    EXPECT_TRUE(cache.thumbnail(movieSource).isNull());  // asked twice: made once
    EXPECT_TRUE(cache.thumbnail(photoSource).isNull());
    ASSERT_TRUE(event_loop::runUntil([&] { return ready.count() >= 2 && cache.pending() == 0; }));
    EXPECT_EQ(ready.count(), 2);

    const QImage movieThumb = cache.thumbnail(movieSource);
    ASSERT_EQ(movieThumb.size(), QSize(50, 50));
    EXPECT_TRUE(library_test::near(movieThumb.pixelColor(25, 25), Qt::red)) << movieThumb.pixelColor(25, 25).name().toStdString();
    const QImage photoThumb = cache.thumbnail(photoSource);
    ASSERT_EQ(photoThumb.size(), QSize(50, 50));
    EXPECT_TRUE(library_test::near(photoThumb.pixelColor(0, 0), Qt::blue));
    // The movie's thumbnail is kept beside it under its full name, for the next visit.
    EXPECT_TRUE(QFile::exists(movie + ".png"));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("clip.png")));

    // A fresh cache reads the kept file: even a movie that no longer decodes shows it.
    QFile::resize(movie, 10);
    ThumbnailCache next(50);
    QSignalSpy again(&next, &ThumbnailCache::ready);
    next.thumbnail(movieSource);
    ASSERT_TRUE(event_loop::runUntil([&] { return again.count() == 1; }));
    EXPECT_TRUE(library_test::near(next.thumbnail(movieSource).pixelColor(25, 25), Qt::red));
}

TEST(ThumbnailCacheTest, AnUnreadableMovieGivesNoThumbnailAndWritesNothing) {
    QTemporaryDir dir;
    const QString broken = QDir(dir.path()).filePath("broken.mp4");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a movie");
    f.close();
    ThumbnailCache cache(40);
    QSignalSpy ready(&cache, &ThumbnailCache::ready);
    cache.thumbnail({broken, broken, MediaType::Video, broken + ".png"});
    ASSERT_TRUE(event_loop::runUntil([&] { return ready.count() == 1; }));
    EXPECT_TRUE(ready.at(0).at(1).value<QImage>().isNull());
    EXPECT_FALSE(QFile::exists(broken + ".png"));
}

// A file that cannot be read is read once however often its cell is painted,
// logged once, and drawn as the empty image (not the grey placeholder of a
// thumbnail on its way); once the file changes it is read again.
TEST(ThumbnailCacheTest, AnUnreadableFileIsReadOnceUntilItChanges) {
    QTemporaryDir dir;
    const QString real = QDir(dir.path()).filePath("real.mp4");
    ASSERT_TRUE(library_test::writeMovie(real, "red", 1));
    for (const BadFile& bad : bad_movies::all()) {
        SCOPED_TRACE(bad.name);
        const QString path = QDir(dir.path()).filePath(QString("bad-%1.mp4").arg(&bad - bad_movies::all().data()));
        ASSERT_TRUE(writeBytes(path, bad.bytes(real)));
        const ThumbnailCache::Source source{path, path, MediaType::Video, RecoveredVideosController::thumbnailAtVideoPath(path)};

        CountingReader counting;
        ThumbnailCache cache(60, counting.reader(), FilesBeingWritten::shared());
        LibraryGridModel model(cache);
        model.reset(1, [&](int) { return LibraryGridModel::Item{source, {}, false}; });
        LibraryGridView grid;
        grid.setModel(&model);
        grid.resize(406, 300);
        grid.show();
        const LogLines log(QFileInfo(path).fileName());
        const auto paintAFewTimes = [&] {
            for (int i = 0; i < 20; ++i) {
                grid.grab();
                ASSERT_TRUE(event_loop::runUntil([&] { return cache.pending() == 0; }));
            }
        };

        paintAFewTimes();
        EXPECT_EQ(counting.reads.load(), 1);
        EXPECT_EQ(log.count(), 1);
        EXPECT_EQ(cache.thumbnail(source), cache.emptyImage());
        EXPECT_FALSE(QFile::exists(source.diskPath));
        // The cell shows the grid's own background, not the grey of a thumbnail still to come.
        const QImage painted = grid.grab().toImage();
        const QColor cell = painted.pixelColor(grid.visualRect(model.index(0)).center());
        EXPECT_EQ(cell, grid.palette().color(QPalette::Base)) << cell.name().toStdString();

        // Changed: read again, once.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n");
        file.close();
        paintAFewTimes();
        EXPECT_EQ(counting.reads.load(), 2);
        EXPECT_EQ(log.count(), 2);
        EXPECT_EQ(cache.thumbnail(source), cache.emptyImage());
    }
}

// A movie still being written is not read and gets no thumbnail file beside
// it; once it is finished it gets both.
TEST(ThumbnailCacheTest, AMovieBeingWrittenGetsNoThumbnailBesideIt) {
    QTemporaryDir dir;
    const QString movie = QDir(dir.path()).filePath("recording.mp4");
    ASSERT_TRUE(library_test::writeMovie(movie, "red", 1));
    const ThumbnailCache::Source source{movie, movie, MediaType::Video, RecoveredVideosController::thumbnailAtVideoPath(movie)};
    FilesBeingWritten files;
    CountingReader counting;
    ThumbnailCache cache(40, counting.reader(), files);
    QSignalSpy ready(&cache, &ThumbnailCache::ready);

    FilesBeingWritten::Token writing(files, movie);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(cache.thumbnail(source).isNull());
    EXPECT_EQ(cache.pending(), 0);
    EXPECT_EQ(counting.reads.load(), 0);
    EXPECT_FALSE(QFile::exists(source.diskPath));

    writing.release();
    cache.thumbnail(source);
    ASSERT_TRUE(event_loop::runUntil([&] { return ready.count() == 1; }));
    EXPECT_EQ(counting.reads.load(), 1);
    EXPECT_TRUE(library_test::near(cache.thumbnail(source).pixelColor(20, 20), Qt::red));
    EXPECT_TRUE(QFile::exists(source.diskPath));
}
