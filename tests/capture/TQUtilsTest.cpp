/*
 * Tests the TQUtils helpers for free disk space, the space a recording needs, the camera preview
 * size chosen from the stored resolution, file paths in the documents folder and the check for
 * recovered videos. The free-space cases pin exact byte limits around a one-MiB margin, including
 * negative and overflowing inputs. The RecoveredVideosCheck fixture gives each test a temporary
 * Documents folder, a defaults file, a settings object and a presenter that records toasts, and
 * each test runs the check and counts the toasts. GermanLocale swaps the locales for one scope so
 * number handling can be checked under a decimal comma.
 */
#include "capture/TQUtils.h"

#include "app/Settings.h"
#include "app/TQAlert.h"
#include "app/RecoveredVideos.h"
#include "app/TQDisk.h"
#include "platform/FilesBeingWritten.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/BadMovieFiles.h"
#include "support/ClipTestMovies.h"
#include "support/RecordingAlertPresenter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// The free-space margin: the cases below accept exactly this many bytes and reject one byte fewer.
constexpr int64_t kMiB = 1'048'576;
// Used to check that sums and products near the int64 limit do not wrap.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Switches the Qt and C locales to German (decimal comma) for one scope.
class GermanLocale {
public:
    // m_qt is declared first, so it copies the old Qt default before the body replaces it; m_c
    // copies the C locale name because the pointer setlocale returns can be overwritten by the
    // next call.
    GermanLocale() : m_c(std::setlocale(LC_ALL, nullptr)) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");  // may not be installed; the Qt default is enough then
    }
    // Restores both locales in the reverse order of the constructor, so later tests run under the
    // original locales.
    ~GermanLocale() {
        std::setlocale(LC_ALL, m_c.c_str());
        QLocale::setDefault(m_qt);
    }

private:
    QLocale m_qt;
    std::string m_c;
};

TEST(TQUtilsFreeSpace, MarginForGoingOn) {
    const struct {
        int64_t free;
        bool available;
    } cases[] = {{kMiB, true}, {kMiB - 1, false}, {kMiB + 1, true}, {0, false}, {-1, false},
                 {std::numeric_limits<int64_t>::min(), false}, {kMax, true}};
    // The margin is inclusive: kMiB passes, kMiB - 1 fails, and zero, negative values and the
    // int64 minimum all fail.
    for (const auto& c : cases) EXPECT_EQ(TQUtils::freeSpaceIsAvailableOnDisk(c.free), c.available) << c.free;
}

// A file fits only if at least one MiB stays free after it: 10,000,000 bytes fit in 11,048,576 but
// not in 11,048,575, and kMax in kMax fails without overflowing.
TEST(TQUtilsFreeSpace, FileFitsOnlyWithTheMarginLeft) {
    const int64_t tenMB = 10'000'000;
    const struct {
        int64_t size, free;
        bool fits;
    } cases[] = {
        {tenMB, tenMB + kMiB, true},  {tenMB, tenMB + kMiB - 1, false}, {0, kMiB, true},
        {0, kMiB - 1, false},         {0, 0, false},                    {kMax, kMax, false},
        {kMax, 0, false},             {-5, kMiB, true},  // a size below zero counts as empty
        {0, -kMiB, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQUtils::fileCanBeSavedToPhotoLibrary(c.size, c.free), c.fits) << c.size << " in " << c.free;
}

// The result is the whole MiB still to free, margin included, rounded up.
TEST(TQUtilsFreeSpace, WholeMiBMissingForAFile) {
    const int64_t free = 700 * kMiB;
    const struct {
        int64_t size, free;
        double needed;
    } cases[] = {
        {free + 5 * kMiB, free, 6.0},      // 5 MiB larger: 5 plus the margin
        {free - kMiB, free, 0.0},          // fits with exactly the margin
        {free - 2 * kMiB, free, 0.0},
        {free - kMiB + 1, free, 1.0},      // one byte short of the margin
        {free, free, 1.0},
        {free + 5 * kMiB + 1, free, 7.0},  // a byte over 6 MiB missing needs 7
        {0, 0, 1.0},
        {kMax, 0, static_cast<double>((int64_t{1} << 43) + 1)},
        {kMiB, -kMax, 2.0},
    };
    for (const auto& c : cases) {
        const double needed = TQUtils::freeSpaceNeededToSavedToPhotoLibrary(c.size, c.free);
        EXPECT_EQ(needed, c.needed) << c.size << " in " << c.free;
        // Both functions must agree: zero missing exactly when the file fits.
        EXPECT_EQ(needed == 0.0, TQUtils::fileCanBeSavedToPhotoLibrary(c.size, c.free));
        // Freeing the figure really makes the file fit.
        if (needed > 0.0 && c.size < kMax / 2) {
            EXPECT_TRUE(TQUtils::fileCanBeSavedToPhotoLibrary(
                c.size, std::max<int64_t>(0, c.free) + static_cast<int64_t>(needed) * kMiB));
        }
    }
}

TEST(TQUtilsFreeSpace, FileSizeIsReadFromTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.mov");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sparse: larger than the free space without taking any of it.
    const int64_t size = TQDisk::freeDiskSpaceInBytes() + 3 * 1'000'000'000LL;
    // Not every file system can grow a file to this size, so the test skips instead of failing.
    if (!file.resize(size)) GTEST_SKIP() << "no sparse file of that size here";
    file.close();
    EXPECT_FALSE(TQUtils::fileCanBeSavedToPhotoLibrary(QUrl::fromLocalFile(path)));
    EXPECT_GE(TQUtils::freeSpaceNeededToSavedToPhotoLibrary(QUrl::fromLocalFile(path)), 2800.0);

    // Unreadable or not a file: size 0.
    for (const QUrl& url : {QUrl::fromLocalFile(dir.filePath("missing.mov")), QUrl::fromLocalFile(dir.path()),
                            QUrl("https://example.com/a.mov")}) {
        // A missing file, a folder and a remote URL all count as size 0, so the answer equals
        // whether the margin alone is free.
        EXPECT_EQ(TQUtils::fileCanBeSavedToPhotoLibrary(url), TQUtils::freeSpaceIsAvailableOnDisk())
            << url.toString().toStdString();
    }
}

// Uses decimal gigabytes (1e9 bytes) with no rounding: 63,974,999,999 gives 63.974999999, not
// 63.97.
TEST(TQUtilsFreeSpace, GigabytesFromBytesWhateverTheLocale) {
    const struct {
        int64_t bytes;
        double gb;
    } cases[] = {{63'970'000'000, 63.97}, {63'974'999'999, 63.974999999}, {0, 0.0}, {999'999, 0.000999999}};
    for (int pass = 0; pass < 2; ++pass) {
        // Created only in the second pass and destroyed at the end of that pass, so the first pass
        // runs under the original locale.
        std::unique_ptr<GermanLocale> german;
        if (pass == 1) german = std::make_unique<GermanLocale>();
        for (const auto& c : cases) EXPECT_DOUBLE_EQ(TQUtils::freeSpaceLeftInGB(c.bytes), c.gb) << c.bytes;
        // The same figure the library's free-space line shows, not its integer part.
        EXPECT_NEAR(TQUtils::freeSpaceLeftInGB(63'970'000'000), TQDisk::GBFormatter(63'970'000'000).toDouble(), 1e-9);
    }
}

// Space for two check intervals at the bit rate: 8 Mbps is 1,000,000 bytes per second, and 2 x 20
// s gives 40,000,000. Results never go below the margin and stop at kMax.
TEST(TQUtilsRecordingMargin, TwoCheckIntervalsAtTheBitRate) {
    const struct {
        double mbps, interval;
        int64_t needed;
    } cases[] = {
        {8.0, 20.0, 40'000'000},     // 1 MB/s for 40 s
        {50.0, 20.0, 250'000'000},   // 6.25 MB/s for 40 s
        {8.0, 10.0, 20'000'000},
        {0.1, 20.0, kMiB},           // 500 kB is less than the margin
        {0.0, 20.0, kMiB},
        {-8.0, 20.0, kMiB},
        {std::nan(""), 20.0, kMiB},
        {8.0, 0.0, kMiB},
        {8.0, std::nan(""), kMiB},
        {std::numeric_limits<double>::infinity(), 20.0, kMax},
        {1e300, 20.0, kMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQUtils::freeSpaceNeededWhileRecording(c.mbps, c.interval), c.needed) << c.mbps << " " << c.interval;

    // The rule a start and the running check share.
    const auto enough = [](int64_t freeBytes, double mbps) {
        // The same RecordingSpace rule serves at start and during recording; the cases below show
        // enough() passes when the free bytes reach the needed figure and fails one byte below it.
        return RecordingSpace{freeBytes, TQUtils::freeSpaceNeededWhileRecording(mbps, TQUtils::kFreeSpaceCheckInterval)}
            .enough();
    };
    EXPECT_TRUE(enough(40'000'000, 8.0));
    EXPECT_FALSE(enough(39'999'999, 8.0));
    EXPECT_TRUE(enough(250'000'000, 50.0));
    EXPECT_FALSE(enough(249'999'999, 50.0));
    // Where the margin alone would let it go on.
    EXPECT_TRUE(TQUtils::freeSpaceIsAvailableOnDisk(2 * kMiB));
    EXPECT_FALSE(enough(2 * kMiB, 8.0));
}

// Stored values 1 and 4 give 720p, while 0, 2, 3 and no stored value give 1080p; 7 and -1 give an
// empty size. Orientations 3 and 4 swap width and height.
TEST(TQUtilsCanvas, SizeOfTheStoredResolution) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("d.json"));
    const struct {
        QVariant stored;
        QSizeF portrait, landscape;
    } cases[] = {
        {0, {1080, 1920}, {1920, 1080}}, {1, {720, 1280}, {1280, 720}},   {2, {1080, 1920}, {1920, 1080}},
        {3, {1080, 1920}, {1920, 1080}}, {4, {720, 1280}, {1280, 720}},   {7, {0, 0}, {0, 0}},
        {-1, {0, 0}, {0, 0}},            {QString("1"), {720, 1280}, {1280, 720}},
        {QVariant(), {1080, 1920}, {1920, 1080}},  // never stored reads as 0
    };
    for (const auto& c : cases) {
        // An invalid QVariant means no stored value, so the key is removed to test the default.
        if (c.stored.isValid()) defaults.setObject("SettingsVideoResolutionKey", c.stored);
        else defaults.removeObject("SettingsVideoResolutionKey");
        const std::string label = c.stored.toString().toStdString();
        for (int64_t orientation : {0, 1, 2, 5})
            EXPECT_EQ(TQUtils::cameraPreviewSize(defaults, orientation), c.portrait) << label << " @" << orientation;
        for (int64_t orientation : {3, 4})
            EXPECT_EQ(TQUtils::cameraPreviewSize(defaults, orientation), c.landscape) << label << " @" << orientation;
    }
}

// The name is joined with one slash: a leading slash stays inside the folder, and an empty name
// gives the folder itself.
TEST(TQUtilsPaths, NameIsAppendedToTheDocumentsFolder) {
    const struct {
        const char *name, *dir, *path;
    } cases[] = {
        {"a.mp4", "/home/u/Documents", "/home/u/Documents/a.mp4"},
        {"a.mp4", "/home/u/Documents/", "/home/u/Documents/a.mp4"},
        {"/etc/passwd", "/home/u/Documents", "/home/u/Documents/etc/passwd"},
        {"", "/home/u/Documents", "/home/u/Documents"},
        {"a.mp4", "/", "/a.mp4"},
    };
    for (const auto& c : cases) EXPECT_EQ(TQUtils::documentsPathForFileName(c.name, c.dir), c.path) << c.name;
}

class RecoveredVideosCheck : public ::testing::Test {
protected:
    // Sets the background flag in advance so tests can see whether the check clears it.
    void SetUp() override {
        TQAlert::setPresenter(&alerts);
        ASSERT_TRUE(QDir().mkpath(documents()));
        settings.setAppWentToBackgroundWhileRecording(true);
    }
    // alerts is destroyed with the fixture, so the presenter is reset to stop later code reaching
    // it.
    void TearDown() override { TQAlert::setPresenter(nullptr); }

    QString documents() const { return dir.filePath("Documents"); }
    // Opening for writing is enough to create an empty file.
    void write(const QString& name) {
        QFile file(QDir(documents()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    void check() { TQUtils::checkForNewRecoveredVideos(defaults, settings, documents()); }
    int toasts() const { return static_cast<int>(alerts.toasts().size()); }

    // Members are built in declaration order: dir before defaults, which uses dir's path, and
    // defaults and secrets before settings.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("d.json")};
    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
    RecordingAlertPresenter alerts;
};

// With no videos the check still stores a count of 0 and leaves the background flag set.
TEST_F(RecoveredVideosCheck, FirstLaunchWithNothingLeftSaysNothing) {
    check();
    EXPECT_EQ(toasts(), 0);
    EXPECT_TRUE(defaults.hasObjectForKey("RecoveredVideosCountKey"));
    EXPECT_EQ(defaults.integerForKey("RecoveredVideosCountKey"), 0);
    EXPECT_TRUE(settings.appWentToBackgroundWhileRecording());
}

TEST_F(RecoveredVideosCheck, NewVideoShowsTheToastOnceAndClearsTheBackgroundFlag) {
    write("rec.mp4");
    check();
    ASSERT_EQ(toasts(), 1);
    const ToastRequest toast = alerts.toasts().front();
    EXPECT_EQ(toast.title, "Recovered Videos");
    EXPECT_EQ(toast.message,
              "Something may have went wrong since last launch as there are new recovered videos.\n\n"
              "To recover, tap the Library icon and then tap 'Recovered Videos' at bottom. If this problem persists, "
              "please file a bug report (Settings > Send Feedback/Bug Report).\n\n(Tap to Dismiss)");
    EXPECT_EQ(toast.duration, 30.0);
    EXPECT_FALSE(settings.appWentToBackgroundWhileRecording());
    // Reopening the defaults file shows the cleared flag and the count were written to disk, not
    // just held in memory.
    EXPECT_FALSE(UserDefaults(dir.filePath("d.json")).boolForKey("SettingsAppWentToBackgroundWhileRecordingKey"));
    EXPECT_EQ(UserDefaults(dir.filePath("d.json")).integerForKey("RecoveredVideosCountKey"), 1);

    check();  // the count was stored: nothing new now
    EXPECT_EQ(toasts(), 1);
}

// The count of 2 is replaced by the actual count of 1, and the toast still shows.
TEST_F(RecoveredVideosCheck, FewerVideosThanStoredAlsoShowTheToast) {
    // The library deleted one and was closed before its count was saved.
    defaults.setInteger("RecoveredVideosCountKey", 2);
    write("a.mov");
    check();
    EXPECT_EQ(toasts(), 1);
    EXPECT_EQ(defaults.integerForKey("RecoveredVideosCountKey"), 1);
}

// Only lowercase .mp4, .m4v and .mov files directly in the folder count; capitals, hidden files,
// other types, folders and nested files do not. A missing folder gives 0.
TEST_F(RecoveredVideosCheck, CountsOnlyWhatTheLibraryLists) {
    write("a.MP4");        // capitals
    write(".hidden.mp4");  // the library skips hidden files
    write("notes.txt");
    ASSERT_TRUE(QDir(documents()).mkpath("folder.mov"));
    ASSERT_TRUE(QDir(documents()).mkpath("sub"));
    write("sub/inner.mp4");
    EXPECT_EQ(TQUtils::recoveredVideoFilesCount(documents()), 0);
    check();
    EXPECT_EQ(toasts(), 0);

    write("b.m4v");
    write("c.mov");
    EXPECT_EQ(TQUtils::recoveredVideoFilesCount(documents()), 2);
    EXPECT_EQ(TQUtils::recoveredVideoFilesCount(dir.filePath("missing")), 0);
}

TEST_F(RecoveredVideosCheck, CountStoredUnderAGermanLocale) {
    GermanLocale german;
    write("a.mp4");
    write("b.mp4");
    defaults.setInteger("RecoveredVideosCountKey", 2);
    // A second object reading the same file shows that the count written under the German locale
    // reads back as 2.
    UserDefaults reopened(dir.filePath("d.json"));
    TQUtils::checkForNewRecoveredVideos(reopened, settings, documents());
    EXPECT_EQ(toasts(), 0);

    write("c.mp4");
    TQUtils::checkForNewRecoveredVideos(reopened, settings, documents());
    EXPECT_EQ(toasts(), 1);
    EXPECT_EQ(UserDefaults(dir.filePath("d.json")).integerForKey("RecoveredVideosCountKey"), 3);
}

// Seen by name: a video that replaced another one is new all the same.
TEST_F(RecoveredVideosCheck, AVideoNotSeenBeforeIsAnnouncedWhateverTheCount) {
    write("a.mp4");
    write("b.mp4");
    check();
    ASSERT_EQ(toasts(), 1);
    // One deleted, one left by a recording killed since: still two.
    ASSERT_TRUE(QFile::remove(QDir(documents()).filePath("a.mp4")));
    write("c.mp4");
    check();
    EXPECT_EQ(toasts(), 2);
    EXPECT_EQ(UserDefaults(dir.filePath("d.json")).integerForKey("RecoveredVideosCountKey"), 2);
    // Nothing new: one gone says nothing.
    ASSERT_TRUE(QFile::remove(QDir(documents()).filePath("b.mp4")));
    check();
    EXPECT_EQ(toasts(), 2);
}

// What a merge or a highlight cut killed half-way left: kept under a
// visible name when it can be read, removed when it cannot. Other files,
// readable or not, are never touched, nor is a file still being written.
TEST_F(RecoveredVideosCheck, WhatAKilledMergeOrCutLeftIsKeptWhenReadableAndRemovedWhenNot) {
    // Returns an empty array if the movie cannot be opened, which the next line rejects.
    const QByteArray movie = [] {
        QFile file(ClipTestMovies::colourMovie("red", 440, 2.0));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(movie.isEmpty());
    // Zero-filled bytes that the test uses as a movie that cannot be read.
    const QByteArray unreadable(48, '\0');
    const QDir folder(documents());
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        ASSERT_TRUE(folder.mkpath(QFileInfo(folder.filePath(name)).absolutePath()));
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    put("recording.mp4", movie);
    put("notes.mp4", unreadable);                         // not the program's leftover
    put(".merging-AAAA.mp4", unreadable);                 // a merge killed half-way
    put(".merging-BBBB.mp4", movie);                      // a merge killed before its rename
    put(".highlight-x1y2z3/clip.mp4", unreadable);        // a cut killed half-way
    put(".highlight-a1b2c3/clip.mp4", movie);             // a cut killed before its rename
    put(".merging-CCCC.mp4", unreadable);                 // a merge under way
    // The token must outlive check(), so that .merging-CCCC.mp4 counts as still being written.
    FilesBeingWritten::Token merging(folder.filePath(".merging-CCCC.mp4"));

    check();
    const QStringList listed = RecoveredVideos::list(RecoveredVideos::Order::Ascending, documents());
    QStringList names;
    for (const QString& path : listed) names << QFileInfo(path).fileName();
    names.sort();
    // Four listed: recording.mp4, notes.mp4, BBBB.mp4 and the file kept from the readable cut.
    ASSERT_EQ(names.size(), 4) << names.join(",").toStdString();
    EXPECT_TRUE(names.contains("recording.mp4"));
    EXPECT_TRUE(names.contains("notes.mp4"));
    EXPECT_TRUE(names.contains("BBBB.mp4"));
    for (const QString& path : listed)
        if (QFileInfo(path).fileName() != "notes.mp4") {
            // The kept leftovers must hold the original movie's bytes unchanged; notes.mp4 holds
            // the unreadable bytes.
            EXPECT_EQ(bad_movies::readBytes(path), movie) << path.toStdString();
        }
    // The four listed files plus .merging-CCCC.mp4 make five, so .merging-AAAA.mp4 and both
    // .highlight- folders are gone.
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 5)
        << folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(",").toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(".merging-CCCC.mp4")));
    EXPECT_EQ(toasts(), 1);
}

}  // namespace
