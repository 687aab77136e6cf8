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

TEST_F(DumpFixture, LinksArePrintedWithoutTheUserInformationTypedIntoThem) {
    LiveStreamAccount account("Club");
    account.setStreamLink("rtmp://coach:pa55word@ingest.example.com:1935/live/");
    account.shareLink = "https://viewer:s3cret@watch.example.com/club?game=1";
    settings.setLiveStreamAccount(account);
    settings.setLiveStreamLinks(QVariantMap{{"1", "rtmps://owner:t0ken@live.example.com/app/"}, {"5", ""}});
    settings.setFacebookGoLiveLink("https://fan:l3tmein@www.example.com/live/producer/");
    settings.setSharingUrl("https://share:0pen@club.example.com/scores#today");
    const QString dump = SettingsDump::settingsString(settings, {});

    const struct {
        const char* line;
        const char* secret;
    } cases[] = {
        {"\nliveStreamAccount.link: rtmp://ingest.example.com:1935/live/\n", "pa55word"},
        {"\nliveStreamAccount.shareLink: https://watch.example.com/club?game=1\n", "s3cret"},
        {"    1 = \"rtmps://live.example.com/app/\";\n", "t0ken"},
        {"\nfacebookGoLiveLink: https://www.example.com/live/producer/\n", "l3tmein"},
        {"\nsharingUrl: https://club.example.com/scores#today\n", "0pen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(dump.contains(c.line));
        EXPECT_FALSE(dump.contains(c.secret));
    }
    for (const char* user : {"coach:", "viewer:", "owner:", "fan:", "share:"}) EXPECT_FALSE(dump.contains(user)) << user;
}
