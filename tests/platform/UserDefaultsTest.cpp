/*
 * Tests UserDefaults against a JSON file in a temporary folder. Values set through one store are
 * checked by opening a second store on the same path. There is no coalesceWrites here, so each
 * change reaches the file before the setter returns. The tests cover stored values against
 * registered ones, type coercion in the getters, a corrupt file, removal by a null value, a full
 * disk simulated with FileSizeLimit, and the file's access bits.
 */
#include "platform/UserDefaults.h"
#include "FileAccessBits.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// The prefs subfolder does not exist at first, so the store's first write has to create it.
struct Fixture : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return QDir(dir.path()).filePath("prefs/defaults.json"); }
};
}  // namespace

TEST_F(Fixture, StoredValueBeatsRegisteredAndSurvivesReload) {
    {
        UserDefaults d(path());
        d.registerDefaults({{"A", 1}, {"B", "two"}});
        d.setInteger("A", 5);
        EXPECT_EQ(d.integerForKey("A"), 5);
        EXPECT_EQ(d.stringForKey("B"), "two");
    }
    UserDefaults again(path());
    EXPECT_EQ(again.integerForKey("A"), 5);
    EXPECT_FALSE(again.hasObjectForKey("B"));  // registration is per run, never stored
}

// Each stored value is read through all four getters. For example, "12.5 Mbit" gives true, 12 and
// 12.5, while "YES" is true but reads as 0 as a number. A list gives false, 0 and an empty string.
TEST_F(Fixture, TypedGettersCoerceLikeThePlatform) {
    UserDefaults d(path());
    struct Case { QVariant stored; bool b; int64_t i; double dbl; QString s; };
    const Case cases[] = {
        {QString("8"), true, 8, 8.0, "8"},
        {QString("12.5 Mbit"), true, 12, 12.5, "12.5 Mbit"},
        {QString("YES"), true, 0, 0.0, "YES"},
        {QString("no"), false, 0, 0.0, "no"},
        {QString(""), false, 0, 0.0, ""},
        {true, true, 1, 1.0, "1"},
        {2.75, true, 2, 2.75, "2.75"},
        {QVariantList{1}, false, 0, 0.0, ""},
    };
    for (const auto& c : cases) {
        d.setObject("K", c.stored);
        // Labels any failure with the stored value being tested.
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(d.boolForKey("K"), c.b);
        EXPECT_EQ(d.integerForKey("K"), c.i);
        EXPECT_DOUBLE_EQ(d.doubleForKey("K"), c.dbl);
        EXPECT_EQ(d.stringForKey("K"), c.s);
    }
    EXPECT_FALSE(d.boolForKey("missing"));
    EXPECT_EQ(d.integerForKey("missing"), 0);
    EXPECT_TRUE(d.stringForKey("missing").isEmpty());
    EXPECT_TRUE(d.arrayForKey("missing").isEmpty());
}

// A file that does not parse is moved aside rather than overwritten. The store starts with
// nothing, and the next change writes a new file that reads back.
TEST_F(Fixture, CorruptFileIsKeptAsideAndStoreStartsEmpty) {
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ not json");
    f.close();
    UserDefaults d(path());
    EXPECT_FALSE(d.corruptFileMovedTo().isEmpty());
    EXPECT_TRUE(QFile::exists(d.corruptFileMovedTo()));
    EXPECT_TRUE(d.persistentDomain().isEmpty());
    d.setBool("X", true);
    EXPECT_TRUE(UserDefaults(path()).boolForKey("X"));
}

TEST_F(Fixture, NullValueRemovesKey) {
    UserDefaults d(path());
    d.setString("K", "v");
    // An empty QVariant removes the key rather than storing a null.
    d.setObject("K", QVariant());
    EXPECT_FALSE(d.hasPersistentObjectForKey("K"));
}

namespace {
QByteArray contentsOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

// A full disk must not replace the settings (and the accounts and keys in
// them) with an empty or cut-off file; the user hears of it once.
TEST_F(Fixture, FullDiskKeepsTheOldFileAndIsReportedOnce) {
    // Each case lets a different amount of the larger new file fit, but never all of it.
    struct Case {
        const char* name;
        int allowedBytes;  // how much of the new file fits; -1: as much as the old file
    };
    const Case cases[] = {{"nothing fits", 0}, {"the start fits", 40}, {"as much as before fits", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a missing file, so the file under test holds only the first key.
        QFile::remove(path());
        UserDefaults d(path());
        d.setString("SettingsLiveStreamKeysKey", "first key");
        // The file already has content here, because writes are not coalesced.
        const QByteArray before = contentsOf(path());
        ASSERT_FALSE(before.isEmpty());
        QStringList reported;
        d.setWriteFailureHandler([&](const QString& reason) { reported << reason; });
        {
            // The limit holds only inside this block. Three changes fail within it, and the
            // handler must still be told only once.
            FileSizeLimit full(c.allowedBytes < 0 ? before.size() : c.allowedBytes);
            ASSERT_TRUE(full.active());
            d.setString("SettingsLiveStreamKeysKey", QString(4000, 'k'));
            d.setBool("SettingsShowScoreboardKey", true);
            d.removeObject("SettingsShowScoreboardKey");
        }
        EXPECT_EQ(contentsOf(path()), before);
        EXPECT_EQ(UserDefaults(path()).stringForKey("SettingsLiveStreamKeysKey"), "first key");
        EXPECT_EQ(reported.size(), 1);
        const Result<> failed = d.lastWrite();
        ASSERT_FALSE(failed);
        EXPECT_FALSE(failed.errorText().isEmpty());
        EXPECT_EQ(reported.value(0), failed.errorText()) << "the handler is told the same reason";
        // A failed write must leave no partial or temporary file beside defaults.json.
        EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList{"defaults.json"});
        // Once there is room again, the next change stores everything held in memory.
        d.setBool("SettingsShowScoreboardKey", true);
        // With the limit lifted, this change writes everything held in memory, including the
        // 4000-character key.
        EXPECT_TRUE(d.lastWrite());
        UserDefaults again(path());
        EXPECT_EQ(again.stringForKey("SettingsLiveStreamKeysKey"), QString(4000, 'k'));
        EXPECT_TRUE(again.corruptFileMovedTo().isEmpty());
        EXPECT_EQ(reported.size(), 1);
    }
}

// Without a keyring the file holds stream keys: no other local user may read it.
TEST_F(Fixture, FileIsPrivateToItsOwner) {
    // Under umask 022 a new file would get 0644, so the 0600 result must come from the store
    // itself.
    const mode_t oldMask = ::umask(022);
    UserDefaults d(path());
    d.setString("K", "v");
    EXPECT_EQ(file_access::accessBits(path()), 0600u);

    // A file left readable by an earlier version is closed at the next start.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Opening the store narrows a too-open file back to 0600 and keeps its contents readable.
    UserDefaults again(path());
    EXPECT_EQ(file_access::accessBits(path()), 0600u);
    EXPECT_EQ(again.stringForKey("K"), "v");
    ::umask(oldMask);
}
