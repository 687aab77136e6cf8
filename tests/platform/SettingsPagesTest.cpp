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
