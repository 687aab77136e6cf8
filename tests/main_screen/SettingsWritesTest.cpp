// What the camera screen's busiest paths cost the settings file, with the
// program's own write coalescing: a burst of team swaps from the remote and a
// run of score taps write the file a few times, not once per value; the
// values all arrive; a logo pair is never re-encoded.
#include "RemoteCommandFixture.h"
#include "scoreboard/ImageView.h"
#include "scoreboard/VDUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct SettingsWritesFixture : RemoteCommandFixture {
    // The pace of a hurried user or remote: 200 changes in 2 s.
    static constexpr double kStep = 0.01;
    // One write per interval of the burst, and the last one after it.
    static constexpr int64_t kBound = int64_t(200 * kStep / UserDefaults::kWriteDelay) + 2;

    void SetUp() override { defaults.coalesceWrites(scheduler); }

    int64_t writesOf(const std::function<void(int)>& change) {
        EXPECT_TRUE(defaults.flush());
        const int64_t before = defaults.fileWrites();
        for (int i = 1; i <= 200; ++i) {
            change(i);
            scheduler.advance(kStep);
        }
        scheduler.advance(UserDefaults::kWriteDelay);
        EXPECT_TRUE(defaults.flush());
        return defaults.fileWrites() - before;
    }
    UserDefaults stored() const { return UserDefaults(defaults.filePath()); }
};

TEST_F(SettingsWritesFixture, TwoHundredSwapsFromTheRemoteWriteTheFileAFewTimes) {
    sb.setHomeTeam("Falcons");
    sb.setAwayTeam("Otters");
    sb.setHomeScore(3);
    sb.setAwayScore(2);
    launchWithBoard(SBStyle::Logoboard);
    const int64_t writes = writesOf([this](int) { command(QStringLiteral("25:0")); });
    EXPECT_GT(writes, 0);
    EXPECT_LE(writes, kBound) << "was ten writes a swap";
    // An even number of swaps: as it was, in memory and on disk.
    const UserDefaults disk = stored();
    EXPECT_EQ(disk.stringForKey("kPrefsHomeTeamKey"), "Falcons");
    EXPECT_EQ(disk.integerForKey("kPrefsHomeScoreKey"), 3);
    command(QStringLiteral("25:0"));
    EXPECT_TRUE(defaults.stopCoalescing());
    EXPECT_EQ(stored().stringForKey("kPrefsHomeTeamKey"), "Otters");
    EXPECT_EQ(stored().integerForKey("kPrefsAwayScoreKey"), 3);
}

TEST_F(SettingsWritesFixture, TwoHundredScoreTapsWriteTheFileAFewTimes) {
    launchWithBoard(SBStyle::Flipboard);
    // Up to 90 and round again: this board draws two digits.
    const int64_t writes = writesOf([this](int i) {
        if (i % 2) controller->setHomeScore(board->homeScore() % 90 + 1);
        else controller->setAwayScore(board->awayScore() % 90 + 1);
    });
    EXPECT_GT(writes, 0);
    EXPECT_LE(writes, kBound) << "was two writes a tap";
    ASSERT_EQ(board->homeScore(), 10);
    ASSERT_EQ(board->awayScore(), 10);
    const UserDefaults disk = stored();
    EXPECT_EQ(disk.integerForKey("kPrefsHomeScoreKey"), 10);
    EXPECT_EQ(disk.integerForKey("kPrefsAwayScoreKey"), 10);
}

// A swap exchanges the two logo files as they are: nothing is re-encoded (a
// logo keeps its exact bytes), and two files with the same picture stay untouched.
TEST_F(SettingsWritesFixture, ASwapTradesTheLogoFilesWithoutRewritingThem) {
    launchWithBoard(SBStyle::Logoboard);
    const ImageStore images = board->services().images;
    const QString homeLogo = VDUtils::teamLogo(SBStyle::Logoboard, true);
    const QString awayLogo = VDUtils::teamLogo(SBStyle::Logoboard, false);
    const QString homePath = images.documentsPathForImageName(homeLogo).valueOr({});
    const QString awayPath = images.documentsPathForImageName(awayLogo).valueOr({});
    ASSERT_TRUE(QDir().mkpath(images.documentsDir()));
    // PNG files as another program wrote them: a re-encoding would change their bytes.
    auto writePng = [](const QString& path, QColor color) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(color);
        QImageWriter writer(path, "png");
        writer.setQuality(100);  // no compression
        writer.setText("Author", "club photographer");
        EXPECT_TRUE(writer.write(image));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray red = writePng(homePath, Qt::red), blue = writePng(awayPath, Qt::blue);

    command(QStringLiteral("25:0"));
    EXPECT_EQ(bytes(homePath), blue);
    EXPECT_EQ(bytes(awayPath), red);
    EXPECT_EQ(board->homeTeamLogoImageView().image().pixelColor(0, 0), QColor(Qt::blue));

    // The same picture on both sides: a swap changes nothing, so it writes nothing.
    writePng(homePath, Qt::green);
    writePng(awayPath, Qt::green);
    struct stat homeBefore {}, awayBefore {};
    ASSERT_EQ(::stat(QFile::encodeName(homePath).constData(), &homeBefore), 0);
    ASSERT_EQ(::stat(QFile::encodeName(awayPath).constData(), &awayBefore), 0);
    command(QStringLiteral("25:0"));
    struct stat homeAfter {}, awayAfter {};
    ASSERT_EQ(::stat(QFile::encodeName(homePath).constData(), &homeAfter), 0);
    ASSERT_EQ(::stat(QFile::encodeName(awayPath).constData(), &awayAfter), 0);
    EXPECT_EQ(homeAfter.st_ino, homeBefore.st_ino);
    EXPECT_EQ(awayAfter.st_ino, awayBefore.st_ino);
}

}  // namespace
