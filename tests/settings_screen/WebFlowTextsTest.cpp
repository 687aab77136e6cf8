// The web-flow texts fetched from the web site: a good reply is stored, a
// reply that is not one short printable line (or not an https page), a
// failed fetch or a site that is not https keeps the built-in text.
#include "platform/UserDefaults.h"
#include "settings_screen/WebFlowTexts.h"
#include "WebFlowSite.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(WebFlowTexts, OnlyOneShortPrintableLineIsTakenAsTheUserAgent) {
    const struct { const char* name; QByteArray reply; bool accepted; } cases[] = {
        {"plain line", "Mozilla/5.0 (X11; Linux x86_64) Test/1.0", true},
        {"final line break", "Agent/2.0\r\n", true},
        {"two lines", "Agent/2.0\nX-Injected: yes", false},
        {"control character", QByteArray("Agent\x01/2.0"), false},
        {"empty", "", false},
        {"too long", QByteArray(600, 'a'), false},
        {"not UTF-8", "Agent\xff\xfe", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WebFlowTexts::acceptedUserAgent(c.reply).has_value(), c.accepted) << c.name;
    EXPECT_TRUE(WebFlowTexts::acceptedGoLiveLink("https://www.example.com/live\n").has_value());
    EXPECT_FALSE(WebFlowTexts::acceptedGoLiveLink("http://www.example.com/live").has_value());
    EXPECT_FALSE(WebFlowTexts::siteIsAllowed(QUrl("http://example.com")));
    EXPECT_TRUE(WebFlowTexts::siteIsAllowed(QUrl("https://example.com")));
}

TEST(WebFlowTexts, EachFetchFallsBackOnItsOwn) {
    WebFlowSite site("Agent/9.9 (Test)\n", "javascript:alert(1)");

    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("d.json"));
    QNetworkAccessManager network;
    WebFlowTexts texts(defaults, network, site.url());
    std::optional<QString> stored;
    texts.refresh([&](const QString& agent) { stored = agent; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored.has_value(); }, 20000));
    site.stop();
    EXPECT_EQ(stored.value_or(""), "Agent/9.9 (Test)");
    EXPECT_EQ(defaults.stringForKey(WebFlowTexts::kUserAgentKey), "Agent/9.9 (Test)");
    EXPECT_EQ(defaults.stringForKey(WebFlowTexts::kGoLiveLinkKey), WebFlowTexts::kBuiltInGoLiveLink);

    // A site that is not https is not asked at all.
    WebFlowTexts plain(defaults, network, QUrl("http://example.com"));
    std::optional<QString> fallback;
    plain.refresh([&](const QString& agent) { fallback = agent; });
    EXPECT_EQ(fallback.value_or(""), WebFlowTexts::kBuiltInUserAgent);
}
