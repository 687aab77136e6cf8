#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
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
    d.setObject("K", QVariant());
    EXPECT_FALSE(d.hasPersistentObjectForKey("K"));
}
