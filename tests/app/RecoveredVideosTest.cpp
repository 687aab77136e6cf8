/*
 * Checks how recovered videos are found: which file names count as movies, how a folder listing is
 * filtered and ordered, that files still being written are left out, the default folder, and where
 * the count of recovered videos is stored. The listing fixture writes small files into a temporary
 * folder and backdates each one from a common base time, so any order comes only from the dates
 * the test sets.
 */
#include "app/RecoveredVideos.h"
#include "platform/AppPaths.h"
#include "platform/FilesBeingWritten.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The match is exact and case-sensitive on the last extension, lowercase .mp4, .m4v or .mov only.
// So "clip.tmp.mov" counts, while "a.MP4", "a.mp4.part" and a trailing space do not.
TEST(RecoveredVideos, MovieNamesByExactExtension) {
    struct Case {
        const char* name;
        bool movie;
    } cases[] = {
        {"a.mp4", true},       {"a.m4v", true},   {"a.mov", true},   {"clip.tmp.mov", true},
        {"a.MP4", false},      {"a.Mov", false},  {"a.M4V", false},  {"a.mp4.part", false},
        {"a.mp", false},       {"a.avi", false},  {"mp4", false},    {"a.mp4 ", false},
        {"a.", false},
    };
    for (const Case& c : cases) EXPECT_EQ(RecoveredVideos::isMovieFileName(c.name), c.movie) << c.name;
}

class RecoveredVideosListing : public ::testing::Test {
protected:
    // The modification time is base minus ageSeconds, so a larger age is older and is listed
    // earlier in Ascending order.
    void write(const QString& name, int ageSeconds) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write("movie");
        file.flush();  // a later flush would move the date again
        ASSERT_TRUE(file.setFileTime(base.addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        file.close();
    }
    // The listed file names, checking that each path lies directly in the folder.
    std::string names(RecoveredVideos::Order order) const {
        QStringList result;
        for (const QString& p : RecoveredVideos::list(order, dir.path())) {
            const QFileInfo info(p);
            EXPECT_TRUE(info.isAbsolute());
            EXPECT_EQ(info.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
            result << info.fileName();
        }
        return result.join(' ').toStdString();
    }

    QTemporaryDir dir;
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
};

// Only three files qualify. The hidden file, the uppercase extension, the other extensions, the
// folder named folder.mp4 and the file inside sub are all left out. Their ages, b 300, c 100 and a
// 10 seconds, give b c a when ascending.
TEST_F(RecoveredVideosListing, MoviesDirectlyInTheFolderByModificationDate) {
    // Names in reverse of the dates, so a sort by name would show.
    write("a.mp4", 10);
    write("b.m4v", 300);
    write("c.mov", 100);
    write("d.MP4", 50);
    write("e.avi", 60);
    write(".hidden.mp4", 500);
    write("notes.mp4.txt", 70);
    QDir(dir.path()).mkpath("folder.mp4");
    QDir(dir.path()).mkpath("sub");
    write("sub/inner.mp4", 400);

    EXPECT_EQ(names(RecoveredVideos::Order::Ascending), "b.m4v c.mov a.mp4");
    EXPECT_EQ(names(RecoveredVideos::Order::Descending), "a.mp4 c.mov b.m4v");
}

// Equal dates are ordered by name: y and z are both 20 seconds old, and x at 30 is older, giving x
// y z.
TEST_F(RecoveredVideosListing, SameDateByName) {
    write("z.mp4", 20);
    write("y.mov", 20);
    write("x.m4v", 30);
    EXPECT_EQ(names(RecoveredVideos::Order::Ascending), "x.m4v y.mov z.mp4");
}

// A recording, a clip or a merge still being written is no recovered video
// until its writer lets it go.
TEST_F(RecoveredVideosListing, MoviesBeingWrittenAreLeftOut) {
    write("a.mp4", 10);
    write("b.mov", 20);
    // The token marks the path as being written for as long as it lives. After reset, a.mp4, the
    // newest, is listed last.
    std::optional<FilesBeingWritten::Token> writing(std::in_place, dir.filePath("a.mp4"));
    EXPECT_EQ(names(RecoveredVideos::Order::Ascending), "b.mov");
    writing.reset();
    EXPECT_EQ(names(RecoveredVideos::Order::Ascending), "b.mov a.mp4");
}

// A folder that does not exist gives an empty list rather than an error.
TEST(RecoveredVideos, MissingFolderListsNothing) {
    EXPECT_TRUE(RecoveredVideos::list(RecoveredVideos::Order::Ascending, "/nonexistent-vardlo/Documents").isEmpty());
}

TEST(RecoveredVideos, DefaultFolderIsDocuments) {
    ASSERT_TRUE(AppPaths::ensureDir(AppPaths::documentsDir()));
    const QString file = QDir(AppPaths::documentsDir()).filePath("recovered-default.mov");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // With no arguments, list() reads the documents folder and returns absolute paths.
    EXPECT_TRUE(RecoveredVideos::list().contains(QFileInfo(file).absoluteFilePath()));
    QFile::remove(file);
}

// A missing key reads as 0. The stored value is read back through a new UserDefaults on the same
// file, so storeCount must reach the file.
TEST(RecoveredVideos, CountIsStoredUnderItsKey) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.json"));
    EXPECT_EQ(RecoveredVideos::storedCount(defaults), 0);
    RecoveredVideos::storeCount(defaults, 3);
    EXPECT_EQ(defaults.integerForKey("RecoveredVideosCountKey"), 3);
    UserDefaults reopened(dir.filePath("defaults.json"));
    EXPECT_EQ(RecoveredVideos::storedCount(reopened), 3);
}

}  // namespace
