#include "platform/SettingsPages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString writePage(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(body);
    return path;
}
const QByteArray kPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>PreferenceSpecifiers</key><array>
  <dict><key>Type</key><string>PSToggleSwitchSpecifier</string><key>Key</key><string>On</string><key>DefaultValue</key><true/></dict>
  <dict><key>Type</key><string>PSGroupSpecifier</string><key>Title</key><string>Group only</string></dict>
  <dict><key>Key</key><string>NoDefault</string></dict>
  <dict><key>Key</key><string>Rate</string><key>DefaultValue</key><real>8.5</real></dict>
  <dict><key>Key</key><string>Count</string><key>DefaultValue</key><integer>-3</integer>
        <key>Titles</key><array><string>a</string><string>b</string></array></dict>
</array></dict></plist>)";
}  // namespace

TEST(SettingsPages, KeysWithDefaultsAreTakenOthersSkipped) {
    QTemporaryDir dir;
    QVariantMap defaults;
    ASSERT_TRUE(SettingsPages::loadDefaults(defaults, writePage(dir, "p.plist", kPage)));
    EXPECT_EQ(defaults.size(), 3);
    EXPECT_EQ(defaults.value("On"), QVariant(true));
    EXPECT_DOUBLE_EQ(defaults.value("Rate").toDouble(), 8.5);
    EXPECT_EQ(defaults.value("Count").toLongLong(), -3);
    EXPECT_FALSE(defaults.contains("NoDefault"));
}

TEST(SettingsPages, MissingOrMalformedPageAddsNothing) {
    QTemporaryDir dir;
    QVariantMap defaults{{"Keep", 1}};
    EXPECT_FALSE(SettingsPages::loadDefaults(defaults, QDir(dir.path()).filePath("absent.plist")));
    EXPECT_FALSE(SettingsPages::loadDefaults(defaults, writePage(dir, "bad.plist", "<plist><dict><key>x</key>")));
    EXPECT_FALSE(SettingsPages::loadDefaults(defaults, writePage(dir, "nospec.plist", "<plist><dict><key>Other</key><array/></dict></plist>")));
    EXPECT_FALSE(SettingsPages::loadDefaults(defaults, writePage(dir, "badint.plist",
        "<plist><dict><key>PreferenceSpecifiers</key><array><dict><key>Key</key><string>A</string><key>DefaultValue</key><integer>12x</integer></dict></array></dict></plist>")));
    EXPECT_EQ(defaults, (QVariantMap{{"Keep", 1}}));
}

// A page that cannot be read tells the caller why.
TEST(SettingsPages, MalformedPropertyListSaysWhy) {
    struct Row {
        const char* name;
        QByteArray xml;
        QString why;  // the start of the text the caller must get; empty: any text
    };
    const Row rows[] = {
        {"no value at all", "<plist></plist>", "empty property list"},
        {"a number that is none", "<plist><integer>12x</integer></plist>", "bad integer: 12x"},
        {"an element of no property list", "<plist><thing/></plist>", "unknown element: thing"},
        {"a dictionary value without its key", "<plist><dict><string>x</string></dict></plist>",
         "dict value without key"},
        {"text cut off", "<plist><dict><key>x</key>", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result<QVariant> parsed = SettingsPages::parsePropertyList(row.xml);
        ASSERT_FALSE(parsed);
        EXPECT_FALSE(parsed.errorText().isEmpty());
        EXPECT_TRUE(parsed.errorText().startsWith(row.why)) << parsed.errorText().toStdString();
    }
    const Result<QVariant> good = SettingsPages::parsePropertyList("<plist><integer>7</integer></plist>");
    ASSERT_TRUE(good) << good.errorText().toStdString();
    EXPECT_EQ(good.value().toLongLong(), 7);
}
