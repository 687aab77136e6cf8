#include "app/Settings.h"
#include "app/SettingsDump.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct DumpFixture : ::testing::Test {
    QTemporaryDir dir;
    UserDefaults defaults{QDir(dir.path()).filePath("d.json")};
    MemorySecretStore secrets;
    Settings settings{defaults, secrets, Settings::Probes{[] { return false; }, [] { return false; }}};
};
}  // namespace

TEST_F(DumpFixture, UnloadedStoreShowsBuiltInValuesInSections) {
    const QString dump = SettingsDump::settingsString(settings, "---- SCOREBOARD VALUES ----\n");
    EXPECT_TRUE(dump.startsWith("version: (null)\n\n\n---- LIVE STREAMING ----\nliveStreamIsOn: NO\n"));
    EXPECT_TRUE(dump.contains("\nliveStreamAdaptiveBitrate: Logarithmic\n"));
    EXPECT_TRUE(dump.contains("\nhighlightsClipDuration2: 10\n"));
    EXPECT_TRUE(dump.contains("\nvideoBitRate (Mbits/Sec): 0.000000\n"));
    EXPECT_TRUE(dump.contains("\nzoomFactor2: 1.50\n"));
    EXPECT_TRUE(dump.contains("appWentToBackgroundWhileRecording: NO\n\n\n---- SCOREBOARD VALUES ----\n\n\n---- OTHER ----\n"));
    EXPECT_TRUE(dump.endsWith("dimDisplayWhenConnectedToRemote: NO\n"));
}

TEST_F(DumpFixture, AccountLinesNameTheServiceAndNeverPrintSecrets) {
    LiveStreamAccount account("Club");
    account.type = 4;
    account.key = "stream-key-123";
    account.password = "hunter2";
    account.videoQuality = 99;
    settings.setLiveStreamAccount(account);
    settings.setShowBrandingOnPause(3);
    const QString dump = SettingsDump::settingsString(settings, {});
    EXPECT_TRUE(dump.contains("\nliveStreamAccount.type: Facebook (Beta)\n"));
    EXPECT_TRUE(dump.contains("\nshowBrandingOnPause: 3\n"));
    EXPECT_TRUE(dump.contains("\nliveStreamAccount.videoQuality: Unknown (99)\n"));
    EXPECT_FALSE(dump.contains("stream-key-123"));
    EXPECT_FALSE(dump.contains("hunter2"));
}
