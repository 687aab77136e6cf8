/*
 * Checks TQDisk's byte figures and volume readings: GBFormatter and MBFormatter turn a signed byte
 * count into a bare decimal number of gigabytes or megabytes in powers of ten, and the same table
 * is run again under a German locale. spaceOfVolume reports total and free bytes, with used as
 * their difference and zeros for a path it cannot read, and volumePath finds the volume of the
 * documents folder even before that folder exists.
 */
#include "app/TQDisk.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace {

struct FigureCase {
    int64_t bytes;
    const char* gb;
    const char* mb;
};

// Gigabytes keep two decimals and megabytes one, with trailing zeros dropped: 63,974,999,999 bytes
// is 63.974999999 GB, shown as 63.97, and 63974.999999 MB, shown as 63975; a result that rounds to
// zero, such as -1 byte, shows as 0, not -0.
const FigureCase kFigures[] = {
    {63'970'000'000, "63.97", "63970"},
    {63'974'999'999, "63.97", "63975"},
    {63'975'000'000, "63.98", "63975"},
    {1'500'000'000, "1.5", "1500"},
    {2'000'000'000, "2", "2000"},
    {1'234'567'890'123, "1234.57", "1234567.9"},
    {524'288, "0", "0.5"},
    {5'000'000, "0.01", "5"},
    {4'999'999, "0", "5"},
    {49'999, "0", "0"},
    {50'000, "0", "0.1"},
    {0, "0", "0"},
    {-1'500'000'000, "-1.5", "-1500"},
    {-1, "0", "0"},
    {std::numeric_limits<int64_t>::max(), "9223372036.85", "9223372036854.8"},
    {std::numeric_limits<int64_t>::min(), "-9223372036.85", "-9223372036854.8"},
};

TEST(TQDiskFormatter, DecimalUnitsWithoutUnitName) {
    for (const FigureCase& c : kFigures) {
        EXPECT_EQ(TQDisk::GBFormatter(c.bytes), c.gb) << c.bytes;
        EXPECT_EQ(TQDisk::MBFormatter(c.bytes), c.mb) << c.bytes;
    }
}

// Other code reads the gigabyte figure back with a "." decimal point.
TEST(TQDiskFormatter, SameFiguresUnderAGermanLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The locale name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // may not be installed; the Qt default is enough then
    for (const FigureCase& c : kFigures) {
        EXPECT_EQ(TQDisk::GBFormatter(c.bytes), c.gb) << c.bytes;
        EXPECT_EQ(TQDisk::MBFormatter(c.bytes), c.mb) << c.bytes;
    }
    // Both locales are restored, so later tests format with the settings they started with.
    std::setlocale(LC_ALL, cBefore.c_str());
    QLocale::setDefault(before);
}

TEST(TQDiskSpace, UnreadableVolumeGivesZeroEverywhere) {
    for (const QString& path : {QStringLiteral("/nonexistent-vardlo/volume"), QString()}) {
        const TQDisk::Space space = TQDisk::spaceOfVolume(path);
        EXPECT_EQ(space.total, 0);
        EXPECT_EQ(space.free, 0);
        EXPECT_EQ(space.used(), 0);
    }
}

TEST(TQDiskSpace, ReadsTheVolumeOfAFolder) {
    QTemporaryDir dir;
    const TQDisk::Space space = TQDisk::spaceOfVolume(dir.path());
    EXPECT_GT(space.total, 0);
    EXPECT_GE(space.free, 0);
    EXPECT_LE(space.free, space.total);
    EXPECT_EQ(space.used(), space.total - space.free);
}

TEST(TQDiskSpace, MeasuresTheDocumentsVolumeEvenBeforeTheFolderExists) {
    // With the documents folder removed, volumePath must still give an existing directory that is
    // a prefix of the documents path.
    QDir(AppPaths::documentsDir()).removeRecursively();
    const QString path = TQDisk::volumePath();
    EXPECT_TRUE(QFileInfo(path).isDir()) << path.toStdString();
    EXPECT_TRUE(AppPaths::documentsDir().startsWith(path));
    EXPECT_GT(TQDisk::totalDiskSpaceInBytes(), 0);
    EXPECT_GE(TQDisk::usedDiskSpaceInBytes(), 0);
    // The texts are bare numbers.
    bool ok = false;
    TQDisk::freeDiskSpace().toDouble(&ok);
    EXPECT_TRUE(ok) << TQDisk::freeDiskSpace().toStdString();
    TQDisk::totalDiskSpaceInMB().toDouble(&ok);
    EXPECT_TRUE(ok);

    // Once the folder exists, volumePath is the folder itself.
    AppPaths::ensureDir(AppPaths::documentsDir());
    EXPECT_EQ(TQDisk::volumePath(), QDir(AppPaths::documentsDir()).absolutePath());
}

}  // namespace
