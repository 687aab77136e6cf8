// The video platform's configuration comes from the environment or
// youtube.ini at run time; links must be https (http only on 127.0.0.1).
#include "live/youtube/YouTubeConfig.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

std::map<QString, QString> complete() {
    return {{"api_key", "AIzaSyTestKey-0123456789_abcdefghijklmn"},
            {"client_id", "1234567890123-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com"},
            {"scope", "https://www.googleapis.com/auth/youtube"},
            {"auth_url", "https://accounts.google.com/o/oauth2/v2/auth"},
            {"token_url", "https://oauth2.googleapis.com/token"},
            {"api_base", "https://www.googleapis.com/youtube/v3"},
            {"watch_link", "https://www.youtube.com/watch?v=%@"}};
}

YouTubeConfig::Source from(const std::map<QString, QString>& values) {
    return [values](const QString& name) {
        auto it = values.find(name);
        return it == values.end() ? QString() : it->second;
    };
}

TEST(YouTubeConfig, OnlyHttpsLinksOrTheLoopbackAddressAreAccepted) {
    struct Case {
        const char* name;
        const char* link;
        bool accepted;
    };
    const Case cases[] = {
        {"https", "https://www.googleapis.com/youtube/v3", true},
        {"http on 127.0.0.1 (tests)", "http://127.0.0.1:8080/youtube/v3", true},
        {"http elsewhere", "http://www.googleapis.com/youtube/v3", false},
        {"http to a name for the loopback", "http://localhost:8080/", false},
        {"http to a host that starts like the loopback", "http://127.0.0.1.example.com/", false},
        {"another scheme", "ftp://127.0.0.1/", false},
        {"no host", "https:///youtube/v3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(YouTubeConfig::isAllowedBase(QUrl(c.link)), c.accepted);
        auto values = complete();
        values["api_base"] = c.link;
        EXPECT_EQ(YouTubeConfig::load(from(values)).ok(), c.accepted);
    }
}

TEST(YouTubeConfig, SomethingMissingSaysWhatAndHowToConfigure) {
    auto values = complete();
    values.erase("scope");
    values["watch_link"] = "  ";
    const auto config = YouTubeConfig::load(from(values));
    ASSERT_FALSE(config.ok());
    EXPECT_EQ(config.errorText(), QString("The video platform is not configured: scope, watch_link missing. Set the "
                                          "VARDLO_YOUTUBE_* environment variables or write them into %1 (see "
                                          "README, \"Video platform\"), then start Vardlo again.")
                                      .arg(YouTubeConfig::defaultIniPath()));
    values = complete();
    values["watch_link"] = "https://www.youtube.com/watch";
    EXPECT_FALSE(YouTubeConfig::load(from(values)).ok());
    EXPECT_TRUE(YouTubeConfig::load(from(complete())).ok());
    EXPECT_TRUE(YouTubeConfig::load(from(complete())).value().clientSecret.isEmpty());
}

TEST(YouTubeConfig, TheEnvironmentComesBeforeTheIniFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("youtube.ini");
    {
        QSettings file(ini, QSettings::IniFormat);
        for (const auto& [key, value] : complete()) file.setValue("youtube/" + key, value);
        file.setValue("youtube/client_secret", "from-the-file");
    }
    qputenv("VARDLO_YOUTUBE_API_KEY", "from-the-environment");
    const auto config = YouTubeConfig::load(YouTubeConfig::environmentThenFile(ini));
    qunsetenv("VARDLO_YOUTUBE_API_KEY");
    ASSERT_TRUE(config.ok()) << config.errorText().toStdString();
    EXPECT_EQ(config.value().apiKey, "from-the-environment");
    EXPECT_EQ(config.value().clientSecret, "from-the-file");
    EXPECT_EQ(config.value().tokenUrl, QUrl("https://oauth2.googleapis.com/token"));
}

}  // namespace
