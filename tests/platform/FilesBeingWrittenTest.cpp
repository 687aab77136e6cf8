#include "platform/FilesBeingWritten.h"
#include "platform/frames/VideoFrame.h"
#include "platform/media/MovieMerger.h"
#include "platform/media/Mp4Writer.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

// A path stays registered while any token holds it; every name of the file
// (through "..", a linked folder) finds it; the registry tells only when the
// set of paths changes.
TEST(FilesBeingWritten, APathIsHeldUntilItsLastTokenGoes) {
    QTemporaryDir dir;
    const QString real = QDir(dir.path()).filePath("Documents");
    ASSERT_TRUE(QDir().mkpath(real));
    const QString linked = QDir(dir.path()).filePath("Linked");
    ASSERT_TRUE(QFile::link(real, linked));
    const QString movie = QDir(real).filePath("A.mp4");

    FilesBeingWritten files;
    QSignalSpy changed(&files, &FilesBeingWritten::changed);
    std::optional<FilesBeingWritten::Token> first(std::in_place, files, movie);
    EXPECT_EQ(changed.count(), 1);
    for (const QString& name : {movie, QDir(linked).filePath("A.mp4"), real + "/../Documents/./A.mp4"})
        EXPECT_TRUE(files.contains(name)) << name.toStdString();
    EXPECT_FALSE(files.contains(QDir(real).filePath("B.mp4")));
    EXPECT_FALSE(files.contains(QDir(real).filePath("a.mp4")));

    // A second holder (the recording's save, say) keeps it past the writer's finish.
    FilesBeingWritten::Token second(files, QDir(linked).filePath("A.mp4"));
    EXPECT_EQ(changed.count(), 1);
    first.reset();
    EXPECT_TRUE(files.contains(movie));
    EXPECT_EQ(changed.count(), 1);

    // Moving a token moves the hold; releasing it twice releases once.
    FilesBeingWritten::Token moved = std::move(second);
    EXPECT_FALSE(second.holds());
    EXPECT_TRUE(files.contains(movie));
    moved.release();
    moved.release();
    EXPECT_FALSE(files.contains(movie));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(changed.count(), 2);
}

// The movie writer holds its file from its creation to its finish; a file it
// could not create is not held.
TEST(FilesBeingWritten, TheMovieWriterHoldsItsFileUntilItIsFinished) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("recording.mp4");
    FilesBeingWritten& files = FilesBeingWritten::shared();
    Mp4WriterSettings settings;
    settings.video.width = 160;
    settings.video.height = 90;
    auto writer = Mp4Writer::create(path, settings).valueOr(nullptr);
    ASSERT_TRUE(writer);
    EXPECT_TRUE(files.contains(path));
    for (int i = 0; i < 5; ++i) {
        auto frame = std::make_shared<VideoFrame>(160, 90);
        frame->setPtsUs(i * 33333);
        ASSERT_TRUE(writer->writeVideo(frame, i * 33333));
    }
    EXPECT_TRUE(files.contains(path));
    ASSERT_TRUE(writer->finish());
    EXPECT_FALSE(files.contains(path));

    const QString nowhere = QDir(dir.path()).filePath("missing/recording.mp4");
    EXPECT_FALSE(Mp4Writer::create(nowhere, settings));
    EXPECT_FALSE(files.contains(nowhere));
}

// The merger holds its output while it writes it, and lets it go when done.
TEST(FilesBeingWritten, TheMergerHoldsItsOutputWhileItRuns) {
    QTemporaryDir dir;
    const QString source = QDir(dir.path()).filePath("source.mp4");
    {
        Mp4WriterSettings settings;
        settings.video.width = 160;
        settings.video.height = 90;
        auto writer = Mp4Writer::create(source, settings).valueOr(nullptr);
        ASSERT_TRUE(writer);
        for (int i = 0; i < 60; ++i) {
            auto frame = std::make_shared<VideoFrame>(160, 90);
            frame->setPtsUs(i * 33333);
            ASSERT_TRUE(writer->writeVideo(frame, i * 33333));
        }
        ASSERT_TRUE(writer->finish());
    }
    const QString output = QDir(dir.path()).filePath("merged.mp4");
    FilesBeingWritten& files = FilesBeingWritten::shared();
    std::atomic<bool> heldWhileRunning{false};
    // Told on the merger's own thread, as it happens.
    QObject context;
    QObject::connect(&files, &FilesBeingWritten::changed, &context,
                     [&] { heldWhileRunning = heldWhileRunning || files.contains(output); }, Qt::DirectConnection);
    MovieMerger merger({{source, 0.0, 0.5}, {source, 1.0, 0.5}}, output, MovieMerger::Options{false, 0});
    ASSERT_EQ(merger.run(), MovieMerger::Status::Completed) << merger.errorString().toStdString();
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_FALSE(files.contains(output));
}
