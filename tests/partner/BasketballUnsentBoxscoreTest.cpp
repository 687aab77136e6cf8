// The box score a quit could not post is kept as a file named after the game:
// whatever the teams and the date say, the file is one plain file in the
// Documents folder, and an earlier one of the same game stays.
#include "support/QStringPrinter.h"

#include "partner/GameDataObject.h"
#include "partner/basketball/BasketballUnsentBoxscore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {
// One naming scenario: name labels the failure trace and becomes the saved body, and an empty
// fileName means the exact name isn't checked, only the general rules below.
struct NameCase {
    const char* name;
    QString visitor, home, date;
    QString fileName;  // empty: only the rules are checked
};

// Only the team names and the date are filled in, so whatever fileNameFor produces comes from
// these three strings alone.
GameDataObject gameOf(const NameCase& c) {
    GameDataObject game;
    game.visitor.name = c.visitor;
    game.home.name = c.home;
    game.gameDate = c.date;
    return game;
}

// An unopenable file gives an empty object, so a missing file fails the body comparison instead of
// stopping the test.
QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
}  // namespace

TEST(BasketballUnsentBoxscore, TheFileIsNamedAfterTheGameAndStaysInTheDocumentsFolder) {
    // In the control-character case the expected name shows the newline and tab turned into "-",
    // while "\x01" and a date of only "\r" leave nothing behind.
    const std::vector<NameCase> cases{
        {"teams and the service's date", "Owls", "Hawks", "1/3/2026", "Owls vs. Hawks 1-3-2026 boxscore.json"},
        {"folders in the names", "../../..", "a/b\\c", "/etc/passwd", ""},
        {"a hidden name", ".", ".", "..", ""},
        {"control characters", "A\nB", "C\tD\x01", "\r", "A-B vs. C-D boxscore.json"},
        {"nothing known", "", "", "", ""},
        {"a very long name", QString(500, 'x'), QString(500, 'y'), "1/3/2026", ""},
    };
    QTemporaryDir dir;
    // Only the path is built here and the folder is never created, yet every save must succeed
    // into it.
    const QString documents = QDir(dir.path()).filePath("Documents");
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GameDataObject game = gameOf(c);
        const QString name = BasketballUnsentBoxscore::fileNameFor(game);
        if (!c.fileName.isEmpty()) {
            EXPECT_EQ(name, c.fileName);
        }
        // These rules hold for every case: the fixed suffix, no leading dot, at most 200
        // characters, and no slash, backslash or character below 0x20.
        EXPECT_TRUE(name.endsWith(" boxscore.json")) << name.toStdString();
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
        EXPECT_LE(name.size(), 200);
        for (const QChar ch : name) {
            EXPECT_TRUE(ch != '/' && ch != '\\' && ch.unicode() >= 0x20) << name.toStdString();
        }

        const QJsonObject body{{"playByPlay", c.name}};
        const Result<QString> saved = BasketballUnsentBoxscore::save(body, game, documents);
        ASSERT_TRUE(saved) << saved.errorText().toStdString();
        // Comparing the saved file's folder with Documents shows that no "../" or slash in a name
        // moved the file elsewhere.
        EXPECT_EQ(QFileInfo(saved.value()).absolutePath(), QFileInfo(documents).absoluteFilePath());
        EXPECT_EQ(readJson(saved.value()), body);
    }
}

// Saving the same game twice puts " 2" before ".json" on the second file, and the first still
// holds n = 1.
TEST(BasketballUnsentBoxscore, ASecondFileOfTheSameGameKeepsTheFirst) {
    QTemporaryDir dir;
    const QString documents = QDir(dir.path()).filePath("Documents");
    const GameDataObject game = gameOf({"", "Owls", "Hawks", "1/3/2026", ""});
    const Result<QString> first = BasketballUnsentBoxscore::save(QJsonObject{{"n", 1}}, game, documents);
    const Result<QString> second = BasketballUnsentBoxscore::save(QJsonObject{{"n", 2}}, game, documents);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(first.value()).fileName(), "Owls vs. Hawks 1-3-2026 boxscore.json");
    EXPECT_EQ(QFileInfo(second.value()).fileName(), "Owls vs. Hawks 1-3-2026 boxscore 2.json");
    EXPECT_EQ(readJson(first.value()).value("n").toInt(), 1);
    EXPECT_EQ(readJson(second.value()).value("n").toInt(), 2);
}
