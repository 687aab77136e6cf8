/*
 * Checks that the service configuration is read from an ini file and from environment variables,
 * with a set variable overriding the file value by value, and that make() accepts only https URLs
 * or an http URL on 127.0.0.1. Each test that reads the environment first creates a
 * ConfigEnvironment, which clears the three variables when built and, when destroyed, restores
 * them and deletes the ini file, so one test's settings never reach the next.
 */
#include "partner/StrovikServiceConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// Sets or clears the service's variables for one test, and puts them back.
class ConfigEnvironment {
public:
    // Each variable's value is saved before it is unset; saving after the unset would record an
    // empty value and lose it.
    ConfigEnvironment() {
        for (const char* name : kNames) {
            m_saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
    }
    ~ConfigEnvironment() {
        // An empty saved value is restored by unsetting, so a variable that held an empty string
        // comes back unset.
        for (const auto& [name, value] : m_saved)
            value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
        // The ini file is removed whether or not the test wrote one.
        QFile::remove(StrovikServiceConfig::iniFile());
    }
    static void writeIni(const QByteArray& text) {
        // The file's folder is created first, since opening for writing fails when the directory
        // is missing.
        QDir().mkpath(QFileInfo(StrovikServiceConfig::iniFile()).absolutePath());
        QFile file(StrovikServiceConfig::iniFile());
        // In a void helper a failed ASSERT records a fatal failure but returns only from writeIni;
        // the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private:
    static constexpr const char* kNames[] = {StrovikServiceConfig::kUrlVariable,
                                             StrovikServiceConfig::kClientIdVariable,
                                             StrovikServiceConfig::kClientSecretVariable};
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};
}  // namespace

TEST(StrovikServiceConfig, NothingConfiguredSaysWhatToSet) {
    ConfigEnvironment environment;
    const auto config = StrovikServiceConfig::load();
    ASSERT_FALSE(config.ok());
    // With nothing set, the error names both where to configure: the URL variable and the ini file
    // path.
    EXPECT_EQ(config.errorCode(), StrovikServiceConfig::kNotConfigured);
    EXPECT_TRUE(config.errorText().contains(StrovikServiceConfig::kUrlVariable));
    EXPECT_TRUE(config.errorText().contains(StrovikServiceConfig::iniFile()));
}

TEST(StrovikServiceConfig, TheIniFileGivesTheServiceAndTheEnvironmentWins) {
    ConfigEnvironment environment;
    ConfigEnvironment::writeIni("[stats]\nurl=https://stats.example.com/base\nclient_id=id-1\nclient_secret=s-1\n");
    auto config = StrovikServiceConfig::load();
    ASSERT_TRUE(config.ok()) << config.errorText().toStdString();
    EXPECT_EQ(config.value().baseUrl(), QUrl("https://stats.example.com/base"));
    EXPECT_EQ(config.value().clientId(), "id-1");
    EXPECT_TRUE(config.value().hasClientCredentials());

    // Only the URL and the secret are overridden; the client id is still expected from the ini
    // file at the check below.
    qputenv(StrovikServiceConfig::kUrlVariable, "https://other.example.com");
    qputenv(StrovikServiceConfig::kClientSecretVariable, "s-2");
    config = StrovikServiceConfig::load();
    ASSERT_TRUE(config.ok());
    EXPECT_EQ(config.value().baseUrl(), QUrl("https://other.example.com"));
    EXPECT_EQ(config.value().clientId(), "id-1");
    EXPECT_EQ(config.value().clientSecret(), "s-2");
}

TEST(StrovikServiceConfig, OnlyHttpsOrTheLoopbackAddressIsAccepted) {
    // Only the numeric loopback address is allowed over http; "localhost", user information and a
    // query are all refused, even with https.
    const struct { const char* name; const char* url; bool accepted; } cases[] = {
        {"https", "https://stats.example.com", true},
        {"https with a path", "https://stats.example.com/v2/", true},
        {"loopback http", "http://127.0.0.1:8080", true},
        {"plain http", "http://stats.example.com", false},
        {"localhost by name", "http://localhost:8080", false},
        {"user information", "https://me:pw@stats.example.com", false},
        {"query", "https://stats.example.com/?a=b", false},
        {"ftp", "ftp://stats.example.com", false},
        {"not a URL", "::::", false},
    };
    for (const auto& c : cases) {
        // Empty id and secret, so only the URL decides the result.
        const auto config = StrovikServiceConfig::make(c.url, "", "");
        EXPECT_EQ(config.ok(), c.accepted) << c.name;
        if (!config.ok()) {
            // The refusal message must not echo the password from the user-information case.
            EXPECT_FALSE(config.errorText().contains("pw")) << c.name;
        }
    }
}
