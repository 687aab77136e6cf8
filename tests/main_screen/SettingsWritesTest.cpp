// What the camera screen's busiest paths cost the settings file, with the
// program's own write coalescing: a burst of team swaps from the remote and a
// run of score taps write the file a few times, not once per value; the
// values all arrive; no logo file is rewritten.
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

// A swap moves the logos without touching a file: each team's logo keeps its
// file, its exact bytes and its inode; the store says which side each file
// now serves, and the board shows it there.
TEST_F(SettingsWritesFixture, ASwapMovesTheLogosWithoutRewritingTheirFiles) {
    launchWithBoard(SBStyle::Logoboard);
    const ImageStore images = board->services().images;
    const auto pathOf = [&](const QString& name) { return images.documentsPathForImageName(name).valueOr({}); };
    const QString homePath = pathOf(VDUtils::teamLogo(SBStyle::Logoboard, true));
    const QString awayPath = pathOf(VDUtils::teamLogo(SBStyle::Logoboard, false));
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
    auto inode = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        return st.st_ino;
    };
    const QByteArray red = writePng(homePath, Qt::red), blue = writePng(awayPath, Qt::blue);
    const auto homeInode = inode(homePath), awayInode = inode(awayPath);

    for (const bool swapped : {true, false}) {
        SCOPED_TRACE(swapped ? "one swap" : "two swaps");
        command(QStringLiteral("25:0"));
        EXPECT_EQ(bytes(pathOf(sb.teamLogoFile(SBStyle::Logoboard, true))), swapped ? blue : red);
        EXPECT_EQ(bytes(pathOf(sb.teamLogoFile(SBStyle::Logoboard, false))), swapped ? red : blue);
        EXPECT_EQ(board->homeTeamLogoImageView().image().pixelColor(0, 0), swapped ? QColor(Qt::blue) : QColor(Qt::red));
        EXPECT_EQ(bytes(homePath), red);
        EXPECT_EQ(bytes(awayPath), blue);
        EXPECT_EQ(inode(homePath), homeInode);
        EXPECT_EQ(inode(awayPath), awayInode);
    }
}

}  // namespace
