#include "capture/HighlightClipMaker.h"
#include "support/ClipTestMovies.h"
#include "support/SmallTmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
struct HighlightClipMakerTest : ::testing::Test {
    QTemporaryDir dir;
    QString documents = QDir(dir.path()).filePath("Documents");
    QStringList everything() const {
        return QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};
}  // namespace

TEST_F(HighlightClipMakerTest, AFinishedClipIsTheOnlyThingLeft) {
    const QString target = QDir(documents).filePath("clip.mp4");  // the folder is made when missing
    const ClipCutter::Result result =
        HighlightClipMaker::make(ClipTestMovies::recording(), target, 30, 2, ClipCutter::Options{});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(everything(), QStringList{"clip.mp4"});
    EXPECT_NEAR(double(ClipTestMovies::decodePictures(target).size()), 60.0, 1.0);  // 2 s at 30 fps
}

// The cutter is held on a pipe as its source, so the folder it writes into
// can be looked at while it works; then the pipe delivers rubbish.
TEST_F(HighlightClipMakerTest, TheWorkingFolderIsPrivateAndGoesAwayOnFailure) {
    ASSERT_TRUE(QDir().mkpath(documents));
    const QString pipe = QDir(dir.path()).filePath("source.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString target = QDir(documents).filePath("clip.mp4");
    auto running = std::async(std::launch::async, [&] {
        return HighlightClipMaker::make(pipe, target, 1, 2, ClipCutter::Options{});
    });

    QStringList seen;
    for (int i = 0; i < 2000 && seen.isEmpty(); ++i) {
        seen = QDir(documents).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        if (seen.isEmpty()) QThread::msleep(5);
    }
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(".highlight-"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(documents).filePath(seen[0])).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    QFile writer(pipe);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    writer.write(QByteArray(4096, 'x'));
    writer.close();
    const ClipCutter::Result result = running.get();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(ClipCutter::codeOf(result.error()), ClipCutter::ErrorCode::SourceUnreadable);
    EXPECT_TRUE(everything().isEmpty()) << everything().join(", ").toStdString();
}

// A clip that cannot be written says why in words the user can follow: the
// folder it was to go to, never the hidden working folder.
TEST_F(HighlightClipMakerTest, AClipThatCannotBeWrittenNamesItsFolderNotTheHiddenWork) {
    SmallTmpfs disk(documents, 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString target = QDir(documents).filePath("clip.mp4");
    const ClipCutter::Result result =
        HighlightClipMaker::make(ClipTestMovies::recording(), target, 30, 20, ClipCutter::Options{});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(ClipCutter::codeOf(result.error()), ClipCutter::ErrorCode::WriteFailed) << result.errorText().toStdString();
    EXPECT_FALSE(result.errorText().contains(HighlightClipMaker::kWorkFolderPrefix)) << result.errorText().toStdString();
    EXPECT_TRUE(result.errorText().contains(QDir::toNativeSeparators(documents))) << result.errorText().toStdString();
    EXPECT_TRUE(everything().isEmpty()) << everything().join(", ").toStdString();
}
